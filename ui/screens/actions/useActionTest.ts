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

/**
 * A run and its message belong to the button they ran for (`owner`): with
 * another button shown, neither shows, and a new run replaces the last one.
 */
export function useActionTest(
  send: (action: string, config: ActionConfig) => Promise<CommandResult>,
  onResult: (result: CommandResult) => void,
  successText: string,
  owner = '',
): ActionTestRun {
  const [last, setLast] = useState<{ owner: string; testing: boolean; result: TestMessage | null } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const alive = useRef(true);
  const runs = useRef(0);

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
      const id = ++runs.current;
      setLast({ owner, testing: true, result: null });
      const settle = (message: TestMessage) => {
        if (!alive.current || id !== runs.current) return;
        setLast({ owner, testing: false, result: message });
        timer.current = setTimeout(() => setLast(null), TEST_MESSAGE_MS);
      };
      send(action, config).then(
        (res) => {
          if (alive.current) onResult(res ?? {});
          settle({ success: true, message: successText });
        },
        (err) => settle({ success: false, message: errorText(err, 'Command test failed') }),
      );
    },
    [send, onResult, successText, owner],
  );

  const mine = last !== null && last.owner === owner ? last : null;
  return { testing: mine?.testing ?? false, result: mine?.result ?? null, run };
}
