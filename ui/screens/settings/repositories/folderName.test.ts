import { describe, expect, it } from 'vitest';
import { folderName } from './folderName';

describe('folderName', () => {
  it.each([
    ['D:\\work\\game-client', 'game-client'],
    ['D:\\work\\game-client\\', 'game-client'],
    ['/home/user/my-project', 'my-project'],
    ['/home/user/my-project//', 'my-project'],
    ['C:/mixed\\sep/tools', 'tools'],
    ['\\\\server\\share\\repo', 'repo'],
    ['D:\\', 'D:'],
    ['/', ''],
    ['', ''],
  ])('%j is named %j', (path, name) => {
    expect(folderName(path)).toBe(name);
  });
});
