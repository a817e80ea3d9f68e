// Stands in the routes table for a screen that this version does not have yet.
import type { ConnectionStatus } from '../core/link/BackendLink';
import { Card } from '../kit/Card';
import { PageLayout } from '../wiring/frame/PageLayout';

export default function PendingScreen({ title, connectionStatus }: { title: string; connectionStatus: ConnectionStatus }) {
  return (
    <PageLayout title={title} connectionStatus={connectionStatus}>
      <div className="max-w-xl mx-auto mt-8">
        <Card>
          <p className="text-gray-300">This screen is not available in this version of Vantel yet.</p>
        </Card>
      </div>
    </PageLayout>
  );
}
