// The records that travel between the UI and the backend. Every field but the
// ids is optional for a reader, and writers keep fields they do not know:
// records are merged field by field, never rebuilt.
import type { IntegrationState } from './integrations';

export type HexColor = string;

export interface Position {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface ButtonBackground {
  type: 'color' | 'image' | string;
  value?: string;
  [key: string]: unknown;
}

export interface CropInset {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface SliderRange {
  min: number;
  max: number;
}

export type ButtonShape =
  | 'rounded'
  | 'square'
  | 'circle'
  | 'horizontal_slider'
  | 'vertical_slider'
  | 'triangle'
  | 'hexagon'
  | 'diamond'
  | 'star';

export type TextAlign = 'left' | 'center' | 'right';
export type TextAlignVertical = 'top' | 'center' | 'bottom';
export type TextPosition = 'top' | 'middle' | 'bottom';

/** The look and action fields shared by a button and its state B record. */
export interface ButtonFace {
  name?: string;
  action?: string;
  actionConfig?: Record<string, unknown>;
  label?: string;
  displayName?: boolean;
  textColor?: HexColor;
  fontFamily?: string;
  fontSize?: number;
  textStroke?: boolean;
  textStrokeWidth?: number;
  textStrokeColor?: HexColor;
  textAlign?: TextAlign;
  textAlignVertical?: TextAlignVertical;
  textPosition?: TextPosition;
  textAlignHPercent?: number;
  textAlignVPercent?: number;
  color?: HexColor;
  background?: ButtonBackground | null;
  backgroundOpacity?: number;
  imageScale?: number;
  cropInset?: CropInset;
  padding?: number;
  shape?: ButtonShape | string;
  cornerRadius?: number | null;
  borderWidth?: number;
  borderColor?: HexColor;
  glowBorder?: boolean;
  glowColor?: HexColor;
  glowMode?: 'animated' | 'pulsing';
  glowPulseCount?: number;
  glowPulseInterval?: number;
  showShadow?: boolean;
  innerShadow?: boolean;
  innerShadowColor?: HexColor;
  innerShadowBlur?: number;
  innerShadowSpread?: number;
  imageBlur?: number;
  backgroundBlur?: number;
  hapticFeedback?: boolean;
  sliderRange?: SliderRange;
  sliderUnitLabel?: string;
  sliderThumbSize?: number;
  sliderTrackColor?: HexColor;
  controlType?: 'button' | 'slider';
  sliderOrientation?: 'horizontal' | 'vertical';
  [key: string]: unknown;
}

/** State B: any face field, plus the older `image` reference. */
export interface ToggleButtonB extends ButtonFace {
  image?: string;
}

/** A deck button of a profile's library; a placement embeds a full copy. */
export interface Button extends ButtonFace {
  id: string;
  profileId?: string;
  category?: string;
  actionCategory?: string;
  toggleMode?: boolean;
  toggleButtonB?: ToggleButtonB;
  stateBinding?: Record<string, unknown> | null;
  labelTemplate?: string;
  xyLocked?: boolean;
  whLocked?: boolean;
  positionLocked?: boolean;
}

/** A button placed on a page; geometry in percent of the page canvas. */
export interface Placement {
  id: string;
  button: Button;
  position: Position;
  size: Size;
  /** Set on the pinned copies that the UI adds for display; never stored. */
  _isPinned?: boolean;
  _sourceButtonId?: string;
  [key: string]: unknown;
}

/** Per-page replacement of a pinned button's fields and geometry. */
export interface PinnedOverride {
  button?: Partial<Button>;
  position?: Position;
  size?: Size;
}

/** How a page's canvas is held: "horizontal" (landscape) or "vertical" (portrait). */
export type PageOrientation = 'horizontal' | 'vertical';

export interface PageLayout {
  rows: number;
  columns: number;
}

/**
 * A page's background: type "color" with a colour `value`, "url" with a content path
 * below "/content/", or "image" with an uploaded asset reference.
 */
export type PageBackground = ButtonBackground;

export interface Page {
  id: string;
  profileId: string;
  name?: string;
  description?: string;
  color?: HexColor;
  aspectRatio?: PageOrientation | string;
  /** Slug of a device preset; "generic" when absent. */
  aspectPreset?: string;
  layout?: PageLayout;
  tags?: string[];
  buttons?: Placement[];
  unpinnedButtonIds?: string[];
  pinnedOverrides?: Record<string, PinnedOverride>;
  background?: PageBackground | null;
  gridColor?: HexColor;
  /** Percent, 0..100. */
  gridOpacity?: number;
  imageBlur?: number;
  innerShadow?: boolean;
  innerShadowColor?: HexColor;
  innerShadowBlur?: number;
  innerShadowSpread?: number;
  /** Orientation lock for the paired device; only stored. */
  lockOrientation?: boolean;
  [key: string]: unknown;
}

/** A pinned button: its id alone, or with the page and geometry it was pinned from. */
export type PinnedButtonRef =
  | string
  | {
      buttonId: string;
      sourcePageId?: string;
      sourcePlacementSize?: Size;
      sourcePlacementPosition?: Position;
    };

/** A named, coloured group of a profile's pages; a page id is in at most one group. */
export interface PageGroup {
  id: string;
  name: string;
  color: HexColor;
  pageIds: string[];
}

/** Switches to the profile while a process runs; "back" returns to the previous one when it ends. */
export interface ProfileTrigger {
  type: 'process';
  processName: string;
  onExit: 'back' | 'none' | string;
}

/** Marketplace details kept on a profile to pre-fill a later publication. */
export interface MarketplaceDraft {
  priceCents: number;
  categories: string[];
  tags: string[];
  ageRestricted: boolean;
}

/** Idle minutes before the screensaver starts; null is off. */
export type IdleTimeoutMinutes = null | 1 | 2 | 5 | 10;

export interface Profile {
  id: string;
  name?: string;
  description?: string;
  /** The profile's page ids in their order. */
  pages?: string[];
  /** Number of pages, when the backend sends it instead of or beside `pages`. */
  pageCount?: number;
  created_at?: string;
  pageGroups?: PageGroup[];
  pinnedButtons?: PinnedButtonRef[];
  triggers?: ProfileTrigger[];
  /** null: the global screensaver setting; true: this profile's own choice; false: none. */
  screensaverEnabled?: boolean | null;
  screensaverIdleTimeoutMinutes?: IdleTimeoutMinutes;
  screensaverAssetId?: string | null;
  marketplace?: MarketplaceDraft | null;
  [key: string]: unknown;
}

/** A profile's marketplace images, kept apart from the profile record. */
export interface DraftAssets {
  thumbnailDataUrl: string | null;
  previewDataUrls: string[];
}

export type ContentType = 'iconpacks' | 'backgrounds' | 'screensavers';

/** One installed content pack. */
export interface ContentItem {
  id: string;
  name: string;
  author?: string;
  tags?: string[];
  /** Files relative to "/content/"; the first is the pack's preview. */
  assetPaths: string[];
  /** "local-upload" for a pack the user uploaded. */
  source?: string;
  [key: string]: unknown;
}

/** Installed packs by content type. */
export type ContentLists = { [T in ContentType]?: ContentItem[] };

export interface ScreensaverConfig {
  idleTimeoutMinutes: IdleTimeoutMinutes;
  screensaverAssetId: string | null;
}

export interface Device {
  id: string;
  name: string;
  type?: string;
  status?: 'connected' | 'disconnected' | 'pairing' | string;
  lastConnected?: string | number | null;
  [key: string]: unknown;
}

export interface NetworkAddress {
  address: string;
  interface: string;
}

export interface Repo {
  id: string;
  label: string;
  /** The folder, absolute (REPO_PATH_ABSOLUTE). */
  path: string;
  githubSlug?: string;
  [key: string]: unknown;
}

/**
 * An absolute folder path, as a repository's must be: on a drive (C:\ or C:/),
 * a network share (\\server\share) or from the root (/). A relative path would
 * mean whatever folder the backend happens to run in.
 */
export const REPO_PATH_ABSOLUTE = /^(?:[A-Za-z]:[\\/]|\\\\[^\\/]+[\\/][^\\/]+|\/)/;
/** Why a repository path was refused; the form and the backend say the same. */
export const REPO_PATH_NOT_ABSOLUTE = 'The folder path must be absolute, such as C:\\Code\\my-project or /home/user/my-project';

export interface IntegrationStatus {
  key: string;
  label?: string;
  state: IntegrationState | string;
  [key: string]: unknown;
}

/** A pushed game state; fields beyond `source` and `state` travel along. */
export interface GameStateUpdate {
  source: string;
  state?: Record<string, unknown>;
  [key: string]: unknown;
}

/** What running or testing a button asks the UI to do next. */
export interface CommandResult {
  navigatePage?: string;
  navigateRelative?: 'next' | 'prev';
}

/** A window the backend captured into a preset; fields beyond the named ones travel along. */
export interface CapturedWindow {
  processName?: string;
  title?: string;
  monitorIndex?: number;
  displayNumber?: number;
  x?: number;
  y?: number;
  w?: number;
  h?: number;
  chromeData?: { tabs?: string[]; [key: string]: unknown };
  [key: string]: unknown;
}

/** A named arrangement of windows; its snapshot stays empty until the first capture. */
export interface WindowPreset {
  id: string;
  name: string;
  snapshot?: CapturedWindow[] | null;
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

/** The VoiceMeeter edition running, with its strips and buses. */
export interface VoiceMeeterInfo {
  /** "voicemeeter", "voicemeeterBanana" or "voicemeeterPotato". */
  type?: string;
  stripCount?: number;
  busCount?: number;
}

/** The longest name of a profile, page, page group or repository, in characters. */
export const NAME_MAX_LENGTH = 100;
/** The longest description of a profile or page, in characters. */
export const DESCRIPTION_MAX_LENGTH = 500;
