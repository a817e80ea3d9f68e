// The home screen. Its cards arrive with the dashboard; until then it is the frame alone.
import PendingScreen from '../../app/PendingScreen';
import type { ScreenProps } from '../../app/routes';

export function DashboardPage({ connectionStatus }: ScreenProps) {
  return <PendingScreen title="Dashboard" connectionStatus={connectionStatus} />;
}
