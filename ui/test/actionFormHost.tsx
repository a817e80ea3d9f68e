// The configuration form of one action type as the button editor holds it:
// every complete configuration it hands back is kept (in `seen`) and drawn again.
import { useState } from 'react';
import type { ActionConfig } from '../core/actions/catalog';
import { ActionConfigForm } from '../screens/actions/ActionConfigForm';

export function ActionFormHost({ type, initial, seen = [] }: { type: string; initial?: ActionConfig; seen?: ActionConfig[] }) {
  const [config, setConfig] = useState<ActionConfig | undefined>(initial);
  return (
    <ActionConfigForm
      actionType={type}
      actionConfig={config}
      extraButton={<button type="button">Test</button>}
      onChange={(next) => {
        seen.push(next);
        setConfig(next);
      }}
    />
  );
}
