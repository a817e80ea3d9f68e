import type { ComponentPropsWithRef, ReactNode } from 'react';

export type UiButtonVariant = 'primary' | 'secondary' | 'danger' | 'outline' | 'ghost';

export interface UiButtonProps extends ComponentPropsWithRef<'button'> {
  children?: ReactNode;
  variant?: UiButtonVariant;
  fullWidth?: boolean;
}

const VARIANTS: Record<UiButtonVariant, string> = {
  primary: 'bg-accent hover:bg-accent-hover text-white',
  secondary: 'bg-surface-sunken hover:bg-surface-hover text-white',
  danger: 'bg-red-600 hover:bg-red-700 text-white',
  outline: 'border border-edge hover:bg-surface-sunken text-white',
  ghost: 'bg-transparent hover:bg-surface-raised text-gray-300 hover:text-white',
};

export function UiButton({
  children,
  variant = 'primary',
  fullWidth = false,
  disabled = false,
  className = '',
  type = 'button',
  ...rest
}: UiButtonProps) {
  const look = disabled ? 'opacity-50 cursor-not-allowed text-white' : VARIANTS[variant];
  return (
    <button
      type={type}
      disabled={disabled}
      className={`px-4 py-2 rounded-[0.25rem] transition-colors focus:outline-none ${look} ${fullWidth ? 'w-full' : ''} ${className}`}
      {...rest}
    >
      {children}
    </button>
  );
}
