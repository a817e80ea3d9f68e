// The seller's desk: the user's own listings; browsing and buying happen on the
// marketplace site, opened in the system browser.
import { ExternalLink } from 'lucide-react';
import { useCallback } from 'react';
import { MARKETPLACE_SERVICE_URL } from '../../core/buildSettings';
import { openExternal } from '../../core/shell';
import { UiButton } from '../../kit/UiButton';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { MyListings } from './MyListings';

export interface MarketplacePageProps extends ScreenProps {
  marketplaceUrl?: string;
  openUrl?: (url: string) => Promise<void>;
}

export function MarketplacePage({ connectionStatus, marketplaceUrl = MARKETPLACE_SERVICE_URL, openUrl = openExternal }: MarketplacePageProps) {
  const open = useCallback(
    (url: string) => {
      openUrl(url).catch((err: unknown) => console.error('Could not open the marketplace site:', err));
    },
    [openUrl],
  );
  return (
    <PageLayout title="Marketplace" connectionStatus={connectionStatus}>
      <div data-tour="marketplace-content" className="mx-auto max-w-7xl space-y-6">
        <div data-tour="marketplace-header" className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h2 className="text-2xl font-bold">Marketplace</h2>
            <p className="text-gray-400">Manage your published listings and content packs</p>
          </div>
          <UiButton aria-label="Open marketplace website in browser" onClick={() => open(marketplaceUrl)} className="flex items-center gap-2">
            <ExternalLink size={16} aria-hidden /> Open marketplace website
          </UiButton>
        </div>
        <MyListings marketplaceUrl={marketplaceUrl} openUrl={open} />
      </div>
    </PageLayout>
  );
}
