// One schema per record of the contract (protocol/records.ts), each written against its
// type: a field added there without a schema here fails the type check. The backend
// checks every record it stores with these; a reader may check what it was handed.

import type {
  Button,
  ButtonBackground,
  ButtonFace,
  CropInset,
  Device,
  MarketplaceDraft,
  Page,
  PageGroup,
  PageLayout,
  PinnedButtonRef,
  PinnedOverride,
  Placement,
  Position,
  Profile,
  ProfileTrigger,
  Repo,
  Size,
  SliderRange,
  ToggleButtonB,
  WindowPreset,
} from '../protocol';
import { DESCRIPTION_MAX_LENGTH, NAME_MAX_LENGTH } from '../protocol';
import type { FieldSchemas, RecordRule } from './kit';
import {
  anyObject,
  anyOf,
  color,
  fieldPath,
  flag,
  list,
  map,
  must,
  nullable,
  num,
  oneOf,
  record,
  text,
  wholeNumber,
} from './kit';
import { parseColor } from './color';

export const positionSchema = record<Position>('a position {x, y}', { x: must(num()), y: must(num()) });
export const sizeSchema = record<Size>('a size {width, height}', { width: must(num()), height: must(num()) });

// A "color" background carries a colour; other types carry a reference.
const colourValue: RecordRule<ButtonBackground> = (bg, at) =>
  bg.type === 'color' && bg.value !== undefined && parseColor(bg.value) === null ? `${fieldPath(at, 'value')} must be a colour` : null;

export const backgroundSchema = record<ButtonBackground>('a background {type, value}', { type: must(text()), value: text() }, colourValue);

const cropInsetSchema = record<CropInset>('an inset {top, bottom, left, right}', {
  top: must(num()),
  bottom: must(num()),
  left: must(num()),
  right: must(num()),
});

const sliderRangeSchema = record<SliderRange>('a range {min, max}', { min: must(num()), max: must(num()) });

const faceFields: FieldSchemas<ButtonFace> = {
  name: text(),
  action: text(),
  actionConfig: anyObject(),
  label: text(),
  displayName: flag(),
  textColor: color(),
  fontFamily: text(),
  fontSize: num(),
  textStroke: flag(),
  textStrokeWidth: num(),
  textStrokeColor: color(),
  textAlign: oneOf('left', 'center', 'right'),
  textAlignVertical: oneOf('top', 'center', 'bottom'),
  textPosition: oneOf('top', 'middle', 'bottom'),
  textAlignHPercent: num(),
  textAlignVPercent: num(),
  color: color(),
  background: nullable(backgroundSchema),
  backgroundOpacity: num(),
  imageScale: num(),
  cropInset: cropInsetSchema,
  padding: num(),
  shape: text(),
  cornerRadius: nullable(num()),
  borderWidth: num(),
  borderColor: color(),
  glowBorder: flag(),
  glowColor: color(),
  glowMode: oneOf('animated', 'pulsing'),
  glowPulseCount: num(),
  glowPulseInterval: num(),
  showShadow: flag(),
  innerShadow: flag(),
  innerShadowColor: color(),
  innerShadowBlur: num(),
  innerShadowSpread: num(),
  imageBlur: num(),
  backgroundBlur: num(),
  hapticFeedback: flag(),
  sliderRange: sliderRangeSchema,
  sliderUnitLabel: text(),
  sliderThumbSize: num(),
  sliderTrackColor: color(),
  controlType: oneOf('button', 'slider'),
  sliderOrientation: oneOf('horizontal', 'vertical'),
};

export const toggleButtonBSchema = record<ToggleButtonB>('a state B button', { ...faceFields, image: text() });

export const buttonSchema = record<Button>('a button', {
  ...faceFields,
  id: must(text({ nonEmpty: true })),
  profileId: text(),
  category: text(),
  actionCategory: text(),
  toggleMode: flag(),
  toggleButtonB: toggleButtonBSchema,
  stateBinding: nullable(anyObject()),
  labelTemplate: text(),
  xyLocked: flag(),
  whLocked: flag(),
  positionLocked: flag(),
});

export const placementSchema = record<Placement>('a placement', {
  id: must(text({ nonEmpty: true })),
  button: must(buttonSchema),
  position: must(positionSchema),
  size: must(sizeSchema),
  _isPinned: flag(),
  _sourceButtonId: text(),
});

export const pinnedOverrideSchema = record<PinnedOverride>('a pinned override {button, position, size}', {
  button: buttonSchema.partial(),
  position: positionSchema,
  size: sizeSchema,
});

const layoutSchema = record<PageLayout>('a layout {rows, columns}', {
  rows: must(wholeNumber(2, 20)),
  columns: must(wholeNumber(2, 20)),
});

const nameText = () => text({ maxLength: NAME_MAX_LENGTH });
const descriptionText = () => text({ maxLength: DESCRIPTION_MAX_LENGTH });

export const pageSchema = record<Page>('a page', {
  id: must(text({ nonEmpty: true })),
  profileId: must(text({ nonEmpty: true })),
  name: nameText(),
  description: descriptionText(),
  color: color(),
  aspectRatio: text(),
  aspectPreset: text(),
  layout: layoutSchema,
  tags: list(text()),
  buttons: list(placementSchema),
  unpinnedButtonIds: list(text()),
  pinnedOverrides: map(pinnedOverrideSchema),
  background: nullable(backgroundSchema),
  gridColor: color(),
  gridOpacity: num(),
  imageBlur: num(),
  innerShadow: flag(),
  innerShadowColor: color(),
  innerShadowBlur: num(),
  innerShadowSpread: num(),
  lockOrientation: flag(),
});

export const pageGroupSchema = record<PageGroup>('a page group {id, name, color, pageIds}', {
  id: must(text({ nonEmpty: true })),
  name: must(nameText()),
  color: must(color()),
  pageIds: must(list(text())),
});

const pinnedButtonRefSchema = anyOf<PinnedButtonRef, PinnedButtonRef>(
  text({ nonEmpty: true }),
  record<Exclude<PinnedButtonRef, string>>('a pinned button {buttonId, ...}', {
    buttonId: must(text({ nonEmpty: true })),
    sourcePageId: text(),
    sourcePlacementSize: sizeSchema,
    sourcePlacementPosition: positionSchema,
  }),
);

export const profileTriggerSchema = record<ProfileTrigger>('a trigger {type, processName, onExit}', {
  type: must(oneOf('process')),
  processName: must(text({ nonEmpty: true })),
  onExit: must(text()),
});

const marketplaceDraftSchema = record<MarketplaceDraft>('marketplace details {priceCents, categories, tags, ageRestricted}', {
  priceCents: must(wholeNumber(0)),
  categories: must(list(text())),
  tags: must(list(text())),
  ageRestricted: must(flag()),
});

export const profileSchema = record<Profile>('a profile', {
  id: must(text({ nonEmpty: true })),
  name: nameText(),
  description: descriptionText(),
  pages: list(text()),
  pageCount: wholeNumber(0),
  created_at: text(),
  pageGroups: list(pageGroupSchema),
  pinnedButtons: list(pinnedButtonRefSchema),
  triggers: list(profileTriggerSchema),
  screensaverEnabled: nullable(flag()),
  screensaverIdleTimeoutMinutes: oneOf(null, 1, 2, 5, 10),
  screensaverAssetId: nullable(text()),
  marketplace: nullable(marketplaceDraftSchema),
});

export const repoSchema = record<Repo>('a repository', {
  id: must(text({ nonEmpty: true })),
  label: must(nameText()),
  path: must(text()),
  githubSlug: text(),
});

export const deviceSchema = record<Device>('a device', {
  id: must(text({ nonEmpty: true })),
  name: must(text()),
  type: text(),
  status: text(),
  lastConnected: anyOf(text(), nullable(num())),
});

// The captured windows are the backend's own records and travel back as they came.
export const windowPresetSchema = record<WindowPreset>('a window preset', {
  id: must(text({ nonEmpty: true })),
  name: must(text()),
  snapshot: nullable(list(anyObject())),
  createdAt: text(),
  updatedAt: text(),
});
