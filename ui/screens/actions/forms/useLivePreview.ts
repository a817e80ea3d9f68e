// One slider's live preview for as long as its form is shown. A pending
// preview still goes out after the form was replaced.
import { useState } from 'react';
import type { LivePreviewAction } from '../../../../protocol';
import { LivePreview } from '../../../core/actions/livePreview';
import { useServices } from '../../../wiring/services';

export function useLivePreview(action: LivePreviewAction): LivePreview {
  const { commands } = useServices();
  const [preview] = useState(() => new LivePreview(commands, action));
  return preview;
}
