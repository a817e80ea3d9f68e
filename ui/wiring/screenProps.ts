// What the routes table hands every screen.
import type { ConnectionStatus } from '../core/link/BackendLink';

export interface ScreenProps {
  connectionStatus: ConnectionStatus;
}
