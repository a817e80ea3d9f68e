// The symbol of an action type, from the catalogue's icon names.
import {
  Activity, ArrowLeft, ArrowLeftRight, ArrowRight, AtSign, Bot, Bug, Cast, Code, Command, CornerUpLeft, ExternalLink,
  FolderOpen, GitBranch, GitMerge, GitPullRequest, Globe, Lamp, LayoutGrid, Layers, Lightbulb, MessageCircle, Mic,
  Monitor, Music, Navigation, Newspaper, Play, Radio, SlidersHorizontal, SlidersVertical, SquarePlay, Terminal, Tv, Type,
  Video, Volume2, Zap, type LucideIcon,
} from 'lucide-react';
import { ACTION_TYPE_ICONS, isActionType, type ActionIconName } from '../../core/actions/catalog';

const ICONS: Record<ActionIconName, LucideIcon> = {
  Activity, ArrowLeft, ArrowLeftRight, ArrowRight, AtSign, Bot, Bug, Cast, Code, Command, CornerUpLeft, ExternalLink,
  FolderOpen, GitBranch, GitMerge, GitPullRequest, Globe, Lamp, LayoutGrid, Layers, Lightbulb, MessageCircle, Mic,
  Monitor, Music, Navigation, Newspaper, Play, Radio, SlidersHorizontal, SlidersVertical, SquarePlay, Terminal, Tv, Type,
  Video, Volume2,
};

export function ActionIcon({ type, size = 14, className }: { type: string | null | undefined; size?: number; className?: string }) {
  const Icon = isActionType(type) ? ICONS[ACTION_TYPE_ICONS[type]] : Zap;
  return <Icon size={size} className={className} aria-hidden="true" />;
}
