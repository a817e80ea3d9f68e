// An 80 x 80 preview of a button as the canvas draws it.
import type { Button } from '../../core/records/Button';
import { ButtonFace } from '../../kit/canvas/ButtonFace';

export function ButtonPreview({ button, caption }: { button: Button; caption?: string }) {
  return (
    <figure className="flex flex-col items-center gap-1">
      <div className="relative h-20 w-20" role="img" aria-label={caption ? `${caption} preview` : 'Button preview'}>
        <ButtonFace button={button} stateB={false} />
      </div>
      {caption && <figcaption className="text-[10px] uppercase tracking-wider text-gray-400">{caption}</figcaption>}
    </figure>
  );
}
