// The look editor's "Image Parameters": the button colour, its background image
// (uploaded or from an icon pack), the image's opacity, scale and padding, and
// its crop.
import { X } from 'lucide-react';
import { useRef, useState } from 'react';
import { assetUrlOn } from '../../../core/backendUrls';
import { backgroundImage, buttonColorChanges, cropChanges, shownCrop, type CropSide } from '../../../core/look/appearance';
import { BUTTON_IMAGE_ACCEPT } from '../../../core/look/imageFiles';
import type { LookSectionProps } from './AppearanceEditor';
import { ColorInput } from './ColorInput';
import { RangeField } from './fields';
import { Section, SubSection } from './Section';

/** One look's image upload: whether it runs, and starting it. */
export interface ImageUpload {
  uploading: boolean;
  start(file: File): void;
}

const CROP_SIDES: readonly { side: CropSide; caption: string }[] = [
  { side: 'top', caption: 'Top' },
  { side: 'bottom', caption: 'Bottom' },
  { side: 'right', caption: 'Right' },
  { side: 'left', caption: 'Left' },
];

const BUTTON = 'rounded border border-[#52525B] px-2 py-1 text-[11px] text-gray-200 hover:border-gray-400 disabled:opacity-50';

function BackgroundImage({ data, updateBackground, backendUrl, upload, iconPacksLoading, openIconPicker }: LookSectionProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const image = backgroundImage(data);
  const address = image && backendUrl !== undefined ? assetUrlOn(backendUrl, image) : image;
  const [failed, setFailed] = useState<string | null>(null);
  const uploading = upload?.uploading === true;

  const iconPackButton = (
    <button
      type="button"
      aria-label="Pick icon from installed icon packs"
      disabled={iconPacksLoading || !openIconPicker}
      onClick={openIconPicker}
      className={BUTTON}
    >
      {iconPacksLoading ? '...' : 'Icon Pack'}
    </button>
  );

  return (
    <div className="flex flex-col gap-2">
      <span className="text-[11px] text-gray-400">Button Background Image</span>
      {address ? (
        <div className="flex items-start gap-2">
          <div className="group relative max-w-[96px]">
            {failed !== address && (
              <img src={address} alt="Button background" onError={() => setFailed(address)} className="max-h-24 max-w-full rounded object-contain" />
            )}
            <button
              type="button"
              title="Remove image"
              aria-label="Remove background image"
              onClick={() => updateBackground(null)}
              className="absolute -right-2 -top-2 hidden rounded-full bg-red-500 p-0.5 text-white group-focus-within:block group-hover:block"
            >
              <X size={12} aria-hidden="true" />
            </button>
          </div>
          <div className="flex flex-col gap-1">
            <button type="button" disabled={uploading} onClick={() => chooser.current?.click()} className={BUTTON}>
              {uploading ? 'Uploading…' : 'Replace'}
            </button>
            {iconPackButton}
          </div>
        </div>
      ) : (
        <div className="flex gap-2">
          <button type="button" disabled={uploading} onClick={() => chooser.current?.click()} className={BUTTON}>
            {uploading ? 'Uploading...' : 'Upload'}
          </button>
          {iconPackButton}
        </div>
      )}
      <input
        ref={chooser}
        type="file"
        hidden
        aria-label="Button image file"
        accept={BUTTON_IMAGE_ACCEPT}
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Emptied, so the same file can be chosen again.
          e.target.value = '';
          if (file) upload?.start(file);
        }}
      />
    </div>
  );
}

export function ImageParameters(props: LookSectionProps) {
  const { data, update, shown, isMixed, batch } = props;
  const crop = shownCrop(data);
  return (
    <Section title="Image Parameters" open={false}>
      <ColorInput
        caption="Button Color"
        compact
        alphaInline
        alphaCaption="Color Alpha"
        value={shown('color')}
        mixed={isMixed('color')}
        onChange={(v) => update(buttonColorChanges(v, data))}
      />
      {!batch && <BackgroundImage {...props} />}
      <div className="grid grid-cols-3 gap-2">
        <RangeField
          caption="Image Opacity"
          label="Image Opacity"
          value={shown('backgroundOpacity')}
          min={0}
          max={100}
          unit="%"
          mixed={isMixed('backgroundOpacity')}
          onChange={(v) => update('backgroundOpacity', v)}
        />
        <RangeField
          caption="Image Scale"
          label="Image Scale"
          value={shown('imageScale')}
          min={50}
          max={200}
          step={5}
          unit="%"
          mixed={isMixed('imageScale')}
          onChange={(v) => update('imageScale', v)}
        />
        <RangeField caption="Image Padding" label="Image Padding" value={shown('padding')} min={0} max={30} unit="%" mixed={isMixed('padding')} onChange={(v) => update('padding', v)} />
      </div>
      {!batch && backgroundImage(data) && (
        <SubSection title="Image Crop">
          <p className="text-[10px] text-gray-400">Trim transparent padding. Drag edges to reveal icon content.</p>
          <div className="grid grid-cols-2 gap-2">
            {CROP_SIDES.map(({ side, caption }) => (
              <RangeField key={side} caption={caption} label={`Crop ${caption.toLowerCase()}`} value={crop[side]} min={0} max={50} unit="%" onChange={(v) => update(cropChanges(data, side, v))} />
            ))}
          </div>
        </SubSection>
      )}
    </Section>
  );
}
