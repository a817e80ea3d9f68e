import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, type Deferred } from '../../../test/fakeChannel';
import type { CommandAck } from '../../../core/services/backendChannel';
import { CategorySearchSession, MAX_RESULTS, categoriesOf, type CategorySearchState } from './categorySearch';

// A session whose requests wait until the test answers them, one by one.
function harness(connected = true) {
  const sent: { query: string; answer: Deferred<CommandAck> }[] = [];
  const states: CategorySearchState[] = [];
  const session = new CategorySearchSession(
    (query) => {
      const answer = deferred<CommandAck>();
      sent.push({ query, answer });
      return answer.promise;
    },
    (s) => states.push(s),
  );
  session.setConnected(connected);
  const queries = () => sent.map((s) => s.query);
  const state = () => session.getState();
  const names = () => state().results.map((c) => c.name);
  return { session, sent, queries, state, names };
}

const found = (...names: string[]): CommandAck => ({ success: true, categories: names.map((name, i) => ({ id: String(i + 1), name })) });
const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the category search', () => {
  it('sends the first, empty search as soon as the platform is connected, and only then', () => {
    const off = harness(false);
    off.session.search('');
    off.session.typed('mine');
    vi.advanceTimersByTime(1000);
    expect(off.queries()).toEqual([]);
    off.session.setConnected(true);
    expect(off.queries()).toEqual(['']);
    // Staying connected sends nothing new.
    off.session.setConnected(true);
    expect(off.queries()).toEqual(['']);
  });

  // Each step: type a text (or wait), then the queries sent so far.
  it.each<[string, [string | number, string[]][]]>([
    [
      'one search 300 ms after the last key',
      [
        ['m', ['']],
        ['mi', ['']],
        ['minecraft', ['']],
        [299, ['']],
        [1, ['', 'minecraft']],
      ],
    ],
    [
      'nothing new for the same trimmed text',
      [
        ['minecraft', ['']],
        [300, ['', 'minecraft']],
        ['minecraft ', ['', 'minecraft']],
        [300, ['', 'minecraft']],
        ['  minecraft', ['', 'minecraft']],
        [300, ['', 'minecraft']],
      ],
    ],
    [
      'each pause of typing sends what was typed by then',
      [
        ['eld', ['']],
        [300, ['', 'eld']],
        ['elden', ['', 'eld']],
        [300, ['', 'eld', 'elden']],
        ['', ['', 'eld', 'elden']],
        [300, ['', 'eld', 'elden', '']],
      ],
    ],
  ])('debounce: %s', (_, steps) => {
    const h = harness();
    for (const [step, expected] of steps) {
      if (typeof step === 'number') vi.advanceTimersByTime(step);
      else h.session.typed(step);
      expect(h.queries()).toEqual(expected);
    }
  });

  it('shows only the answer to the newest query: an older one that arrives late is dropped', async () => {
    const h = harness();
    h.sent[0].answer.resolve(found('Just Chatting'));
    await flush();
    h.session.search('min');
    h.session.search('minecraft');
    expect(h.state().searching).toBe(true);
    h.sent[2].answer.resolve(found('Minecraft'));
    await flush();
    expect(h.names()).toEqual(['Minecraft']);
    expect(h.state().searching).toBe(false);
    h.sent[1].answer.resolve(found('Minecraft', 'Mini Motorways'));
    await flush();
    expect(h.names()).toEqual(['Minecraft']);

    // A late failure of an older query does not replace the newer results either.
    h.session.search('ark');
    h.session.search('art');
    h.sent[3].answer.reject(new Error('Kick is not connected'));
    await flush();
    expect(h.state()).toMatchObject({ searching: true, error: null });
    h.sent[4].answer.resolve(found('Art'));
    await flush();
    expect(h.state()).toMatchObject({ searching: false, error: null });
    expect(h.names()).toEqual(['Art']);
  });

  it.each<[string, (d: Deferred<CommandAck>) => void, string]>([
    ['an answer without success, with its text', (d) => d.resolve({ success: false, error: 'Rate limited' }), 'Rate limited'],
    ['an answer without success or text', (d) => d.resolve({ success: false }), 'Search failed'],
    ['a failed request, with its message', (d) => d.reject(new Error("Command 'kick:categories:search' timed out")), "Command 'kick:categories:search' timed out"],
    ['a failed request without one', (d) => d.reject(undefined), 'Search failed'],
  ])('a failure clears the results and shows its text: %s', async (_, fail, error) => {
    const h = harness();
    h.sent[0].answer.resolve(found('Art'));
    await flush();
    h.session.search('x');
    fail(h.sent[1].answer);
    await flush();
    expect(h.state()).toEqual({ results: [], searching: false, error });
    // The next search clears the error as it starts.
    h.session.search('y');
    expect(h.state().error).toBeNull();
  });

  it('lists the first 20 of a longer answer, skipping entries that are not categories', async () => {
    const h = harness();
    const many = Array.from({ length: 35 }, (_, i) => ({ id: i + 1, name: `Game ${i + 1}` }));
    h.sent[0].answer.resolve({ success: true, categories: [null, { id: 'x' }, 'text', ...many] });
    await flush();
    expect(h.state().results).toHaveLength(MAX_RESULTS);
    expect(h.state().results[0]).toEqual({ id: '1', name: 'Game 1' });
    expect(categoriesOf({ not: 'a list' })).toEqual([]);
    expect(categoriesOf([{ id: '7', name: 'Art', thumbnail: 'https://cdn.example/a.png' }])).toEqual([{ id: '7', name: 'Art', thumbnail: 'https://cdn.example/a.png' }]);
  });

  it('changes nothing once closed: no pending search goes out, and late answers are dropped', async () => {
    const h = harness();
    h.session.typed('rust');
    h.session.close();
    h.sent[0].answer.resolve(found('Just Chatting'));
    vi.advanceTimersByTime(1000);
    await flush();
    expect(h.queries()).toEqual(['']);
    expect(h.state()).toEqual({ results: [], searching: true, error: null });
  });
});
