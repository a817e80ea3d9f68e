import { ArrowRight, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { Card } from '../../kit/Card';

export interface StatCardProps {
  title: string;
  value: ReactNode;
  description: string;
  icon: LucideIcon;
  linkTo?: string;
  linkText?: string;
}

export function StatCard({ title, value, description, icon: Icon, linkTo, linkText = 'View Details' }: StatCardProps) {
  return (
    <Card>
      <div className="flex h-full flex-col">
        <div className="flex items-start gap-3">
          <Icon size={22} className="mt-0.5 shrink-0 text-amber-400" aria-hidden />
          <div className="min-w-0">
            <h2 className="font-semibold">{title}</h2>
            <p className="text-sm text-gray-400">{description}</p>
          </div>
        </div>
        <p className="mt-4 truncate text-3xl font-bold">{value}</p>
        {linkTo && (
          <Link to={linkTo} className="mt-auto pt-4 inline-flex items-center gap-1 text-sm text-amber-400 hover:underline">
            {linkText}
            <ArrowRight size={14} aria-hidden />
          </Link>
        )}
      </div>
    </Card>
  );
}
