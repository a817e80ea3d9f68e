// What the application root needs of the marketplace client to install a
// listing from a deep link. The client is loaded on first use. Listing ids are
// letters, digits, "-" and "_" only; the client still percent-encodes one
// wherever it goes into an address.

export interface ProfileScript {
  buttonName?: string;
  script?: string;
}

export type InstallResult =
  | { consentRequired: true; scripts?: ProfileScript[]; sasUrl: string; jwt: string }
  | { consentRequired?: false; profileId?: string | null; profileName?: string };

export interface ListingInstaller {
  /** Installs a listing's profile; holds back with `consentRequired` when it carries scripts. */
  installListing(listingId: string, consent: boolean, onProgress?: (text: string) => void): Promise<InstallResult>;
  /** Installs a bundle the user consented to, from its download address with the account token. */
  installWithConsent(sasUrl: string, jwt: string): Promise<InstallResult>;
}

export type LoadListingInstaller = () => Promise<ListingInstaller>;

/** The marketplace client, loaded when a link first asks for an install. */
export const loadListingInstaller: LoadListingInstaller = async () => (await import('./MarketplaceClient')).marketplaceClientModule.default;
