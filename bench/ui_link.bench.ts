// Request round trip through backendLink beside a bare Socket.IO emit-and-ack
// on the same connection, against a real server on loopback.
// Run: bench/ui_link_bench.sh
import { afterAll, bench, describe } from 'vitest';
import { BackendLink } from '../ui/core/link/BackendLink';
import { startTestServer } from '../ui/test/testServer';

console.info = () => {};
const server = await startTestServer();
server.io.on('connection', (socket) => {
  socket.on('echo', (payload, ack) => ack({ success: true, echo: payload }));
});
const link = new BackendLink();
link.connect(server.url);
await link.sendCommand('echo'); // waits for the connection
const socket = link.socket!;
const payload = { profileId: 'p1', changes: { name: 'Stream deck', pages: ['a', 'b', 'c'] } };

afterAll(async () => {
  link.disconnect();
  await server.close();
});

describe('request round trip over websocket (loopback)', () => {
  bench('backendLink.sendCommand', async () => {
    await link.sendCommand('echo', payload);
  });

  bench('bare socket.emit with ack', async () => {
    await new Promise((resolve) => socket.emit('echo', payload, resolve));
  });
});
