// One "Test" button's run: the request, a busy flag and the result message,
// which goes away 3 s after the test ended.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ActionConfig } from '../../core/actions/catalog';
import type { CommandResult } from '../../core/services/ButtonService';
import { errorText } from '../../core/services/backendChannel';

export const TEST_MESSAGE_MS = 3000;

export interface TestMessage {
  success: boolean;
  message: string;
}

export interface ActionTestRun {
  testing: boolean;
  result: TestMessage | null;
  run(action: string | null | undefined, config: ActionConfig | null | undefined): void;
}

export function useActionTest(
  send: (action: string, config: ActionConfig) => Promise<CommandResult>,
  onResult: (result: CommandResult) => void,
  successText: string,
): ActionTestRun {
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<TestMessage | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  const run = useCallback(
    (action: string | null | undefined, config: ActionConfig | null | undefined) => {
      if (!action || !config) return;
      if (timer.current) clearTimeout(timer.current);
      setResult(null);
      setTesting(true);
      const settle = (message: TestMessage) => {
        if (!alive.current) return;
        setTesting(false);
        setResult(message);
        timer.current = setTimeout(() => setResult(null), TEST_MESSAGE_MS);
      };
      send(action, config).then(
        (res) => {
          if (alive.current) onResult(res ?? {});
          settle({ success: true, message: successText });
        },
        (err) => settle({ success: false, message: errorText(err, 'Command test failed') }),
      );
    },
    [send, onResult, successText],
  );

  return { testing, result, run };
}
