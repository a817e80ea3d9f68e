// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { APP_VERSION, BACKEND_HTTPS_PORT, BACKEND_PORT } from './buildSettings';
import { DEFAULT_SERVER_URL } from './link/BackendLink';
import { DEFAULT_API_BASE_URL } from './services/RestClient';

const read = (path: string) => readFileSync(new URL(path, import.meta.url), 'utf8');

describe('build settings', () => {
  it('come from the build: ports and version as CMake gives them', () => {
    const cmake = read('../../CMakeLists.txt');
    expect(cmake).toContain(`set(BACKEND_PORT ${BACKEND_PORT} CACHE`);
    expect(cmake).toContain(`set(BACKEND_HTTPS_PORT ${BACKEND_HTTPS_PORT} CACHE`);
    expect(cmake).toContain(`project(vantel VERSION ${APP_VERSION} `);
    expect(JSON.parse(read('../package.json')).version).toBe(APP_VERSION);
  });

  it('give the link and the REST client their address', () => {
    expect(DEFAULT_SERVER_URL).toBe(`http://localhost:${BACKEND_PORT}`);
    expect(DEFAULT_API_BASE_URL).toBe(`http://localhost:${BACKEND_PORT}/api`);
  });
});
