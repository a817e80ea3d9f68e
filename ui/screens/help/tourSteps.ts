// The first-run tour's content: its forty steps in order, each with the route it
// opens, the `data-tour` target it frames, where its card goes, its texts, and
// what it waits for. Plain data and small checks over a probe of the page, so
// the list is tested without a browser.
export { ONBOARDING_VERSION } from '../../core/onboarding';

export type TourPlacement = 'center' | 'bottom' | 'left' | 'right' | 'top' | 'bottom-screen';

/** What a step may ask of the page it is shown over. */
export interface TourProbe {
  /** The route's path, as the router has it ("/profiles/abc"). */
  path(): string;
  /** Whether an element carries `data-tour` = target (and, when given, the attribute with that value). */
  has(target: string, attribute?: { name: string; value: string }): boolean;
}

export type TourCondition = (probe: TourProbe) => boolean;

/** Run when a step is entered, before its target is looked up. */
export interface TourEntry {
  /** Click the settings tab whose `data-settings-tab` is this key. */
  settingsTab?: string;
  /** Scroll the target smoothly into the vertical centre once it is found. */
  centreTarget?: boolean;
}

export interface OnboardingStep {
  id: string;
  /** The route opened before the step; null stays where the user is. */
  page: string | null;
  /** The `data-tour` value of the element to frame; null frames nothing. */
  target: string | null;
  title: string;
  /** Paragraphs separated by a blank line. */
  content: string;
  bullets?: readonly string[];
  note?: string;
  placement: TourPlacement;
  /** While false, "Next" is disabled; once true the tour goes on by itself. */
  waitFor?: TourCondition;
  /** Skip the step when its target is absent once its page is up. */
  skipIfMissing?: boolean;
  /**
   * While this holds, a missing target is still on its way (a dialog that is
   * loading): it is looked up again instead of being skipped or reported missing.
   */
  loadingWhile?: TourCondition;
  onEnter?: TourEntry;
}

const PAIRING_DIALOG = 'devices-pairing-modal';
const PAIRING_READY = { name: 'data-pairing-status', value: 'ready' };

/** The pairing dialog is open, with its code or still getting it. */
export const pairingOpen: TourCondition = (p) => p.has(PAIRING_DIALOG);
/** The pairing dialog is open and shows its code, address and name. */
export const pairingReady: TourCondition = (p) => p.has(PAIRING_DIALOG, PAIRING_READY);
/** The pairing dialog is open and still getting its code. */
export const pairingLoading: TourCondition = (p) => p.has(PAIRING_DIALOG) && !p.has(PAIRING_DIALOG, PAIRING_READY);
/** A profile is open: "/profiles/" and one more path segment. */
export const profileOpen: TourCondition = (p) => /^\/profiles\/[^/]+\/?$/.test(p.path());
/** A page is open in the editor. */
export const pageOpen: TourCondition = (p) => p.path().includes('/pages/');
/** A button is selected on the canvas: its editor panel is up. */
export const buttonSelected: TourCondition = (p) => p.has('editor-button-panel');

export const ONBOARDING_STEPS: readonly OnboardingStep[] = [
  {
    id: 'welcome',
    page: '/',
    target: null,
    placement: 'center',
    title: 'Howdy!',
    content:
      'First and foremost, thanks for using Vantel. New software can be challenging, so the purpose of this onboarding process is to make it easier for you to understand Vantel.\n\nWe will cover the following sections:',
    bullets: ['Dashboard', 'Devices', 'Profiles', 'Icons', 'Backgrounds', 'Screensaver', 'Window Presets', 'Marketplace', 'Settings'],
    note: 'This tour takes about 5 minutes.',
  },
  {
    id: 'dashboard-intro',
    page: '/',
    target: null,
    placement: 'center',
    title: 'Dashboard',
    content: 'This is where you will be greeted with high level information about your Vantel setup.',
  },
  {
    id: 'dashboard-paired-devices',
    page: '/',
    target: 'dashboard-paired-devices',
    placement: 'bottom',
    title: 'Paired Devices',
    content: 'Displays how many devices have connected to this instance of Vantel.',
  },
  {
    id: 'dashboard-network-status',
    page: '/',
    target: 'dashboard-network-status',
    placement: 'bottom',
    title: 'Network Status',
    content: 'Lets you know if you are currently connected to the local backend server.',
  },
  {
    id: 'dashboard-computer-info',
    page: '/',
    target: 'dashboard-computer-info',
    placement: 'bottom',
    title: 'Computer Information',
    content: 'Reveals how many network connections are live to your computer — this is important while pairing your device.',
  },
  {
    id: 'dashboard-mobile-download',
    page: '/',
    target: 'dashboard-mobile-download',
    placement: 'bottom',
    title: 'Mobile App',
    content:
      'It is important to note that this desktop application works in conjunction with a mobile device app. You can download it here for iOS or Android.',
  },
  {
    id: 'dashboard-whats-new',
    page: '/',
    target: 'dashboard-whats-new',
    placement: 'bottom',
    title: "What's New",
    content: 'This is where you will find the latest update information.',
  },
  {
    id: 'devices-intro',
    page: '/devices',
    target: null,
    placement: 'center',
    title: 'Devices',
    content: 'Here is where you pair your device to the mobile app.',
  },
  {
    id: 'devices-download',
    page: '/devices',
    target: 'devices-download',
    placement: 'bottom',
    title: 'Download the App',
    content: 'If you have not downloaded the mobile app, please do so now — you cannot continue without it.',
  },
  {
    id: 'devices-install',
    page: '/devices',
    target: null,
    placement: 'center',
    title: 'Install the App',
    content: 'Once downloaded, please follow the prompts and steps to get the app installed on your mobile device.',
  },
  {
    id: 'devices-pair-new',
    page: '/devices',
    target: 'devices-pair-new',
    placement: 'bottom',
    title: 'Pair New Device',
    content: 'Once the mobile app is installed, click here to start the pairing process.',
    // The dialog's code, address and name, not only its frame: the next steps frame them.
    waitFor: pairingOpen,
  },
  {
    id: 'devices-server-address',
    page: null,
    target: 'devices-server-address',
    placement: 'bottom-screen',
    title: 'Server Address',
    content:
      'Please ensure that your Server Address is properly selected — without this, the mobile app will not be able to communicate with your computer. The server address should be on the same network connection as your phone.',
    skipIfMissing: true,
    loadingWhile: pairingLoading,
  },
  {
    id: 'devices-computer-name',
    page: null,
    target: 'devices-computer-name',
    placement: 'bottom-screen',
    title: 'Computer Name',
    content: "Optional — you can rename your computer from 'My Computer' to something more personal.",
    skipIfMissing: true,
    loadingWhile: pairingLoading,
  },
  {
    id: 'devices-complete-pairing',
    page: null,
    target: null,
    placement: 'bottom-screen',
    title: 'Complete Pairing',
    content:
      'Follow the prompts on your mobile device to finish pairing. Open the Vantel app, tap Connect, and enter the server address shown on screen.\n\nOnce your device appears in the list, click Next to continue.',
  },
  {
    id: 'profiles-intro',
    page: '/profiles',
    target: null,
    placement: 'center',
    title: 'Profiles',
    content: 'Profiles are the bread and butter, the core, the heart of this tool. They are how we put everything together.',
  },
  {
    id: 'profiles-create',
    page: '/profiles',
    target: 'profiles-create',
    placement: 'bottom',
    title: 'Create a Profile',
    content: 'Click Create Profile to make a new one, or if you already have profiles, click Next to continue.',
  },
  {
    id: 'profiles-select',
    page: '/profiles',
    target: null,
    placement: 'center',
    title: 'Select a Profile',
    content: 'Now select a profile to open it. Click on any profile card to continue.',
    waitFor: profileOpen,
  },
  {
    id: 'profile-pages',
    page: null,
    target: 'profile-pages',
    placement: 'bottom',
    title: 'Pages',
    content:
      'If Profiles are the house, Pages are the rooms. Pages are where you will place all the buttons that you will be using. They provide a canvas where you can drag and drop buttons and define their functionality.',
  },
  {
    id: 'profile-create-page',
    page: null,
    target: 'profile-create-page',
    placement: 'bottom',
    title: 'Create a Page',
    content: 'Click Create, give your page a name, and open it when done.',
    waitFor: pageOpen,
  },
  {
    id: 'editor-page-settings',
    page: null,
    target: 'editor-page-settings',
    placement: 'left',
    title: 'Page Settings',
    content: 'Here is where you can update and change the default page settings.',
  },
  {
    id: 'editor-button-palette',
    page: null,
    target: 'editor-button-palette',
    placement: 'right',
    title: 'Button Palette',
    content:
      'Here is where you can preview your button shapes prior to dragging them onto the canvas. Take a moment to drag one onto the canvas and select it.',
    waitFor: buttonSelected,
  },
  {
    id: 'editor-button-panel',
    page: null,
    target: 'editor-button-panel',
    placement: 'left',
    title: 'Button Editor',
    content:
      'Here is where you will apply updates to your buttons to custom tailor them. There are a lot of settings — it is worthwhile coming back and exploring these to build a robust understanding.',
  },
  {
    id: 'editor-look-feel',
    page: null,
    target: 'editor-look-feel',
    placement: 'left',
    title: 'Look & Feel',
    content: 'Look & Feel is the cosmetic side of your button — colors, borders, text, images, and effects.',
  },
  {
    id: 'editor-actions',
    page: null,
    target: 'editor-actions',
    placement: 'left',
    title: 'Actions',
    content:
      'Actions are the functionality — what happens when you press the button. This is where you configure integrations, macros, shortcuts, and more.',
  },
  {
    id: 'icons',
    page: '/icons',
    target: 'icons-content',
    placement: 'bottom',
    title: 'Icons',
    content: 'Here is where you provide personality to your buttons. You can download icon packs from the Marketplace, or upload your own.',
  },
  {
    id: 'backgrounds',
    page: '/backgrounds',
    target: 'backgrounds-content',
    placement: 'bottom',
    title: 'Backgrounds',
    content: 'Customize your pages with background images. Download packs from the Marketplace, or upload your own.',
  },
  {
    id: 'screensaver',
    page: '/screensaver',
    target: 'screensaver-content',
    placement: 'bottom',
    title: 'Screensaver',
    content: 'Set up screensaver assets for your mobile device. Download from the Marketplace, or upload your own.',
  },
  {
    id: 'presets-intro',
    page: '/window-presets',
    target: null,
    placement: 'center',
    title: 'Window Presets',
    content: 'Here is where you can interact with something we are very proud of — our Window Presets feature!',
  },
  {
    id: 'presets-extension',
    page: '/window-presets',
    target: 'presets-extension',
    placement: 'bottom',
    title: 'Chrome Extension Required',
    content:
      "This feature requires a Chrome extension to work properly with Google Chrome (our only fully supported browser). It's called Vantel Tab Sync — click here to install it.",
    skipIfMissing: true,
  },
  {
    id: 'presets-create',
    page: '/window-presets',
    target: 'presets-create',
    placement: 'bottom',
    title: 'Create & Capture',
    content: 'Once you have the extension installed, click Create Preset and then Capture to save your current window layout.',
  },
  {
    id: 'presets-note',
    page: '/window-presets',
    target: null,
    placement: 'center',
    title: 'Important Note',
    content:
      "We will only launch Chrome for you — all other applications need to be open before applying a preset. We suggest creating a button with the action type 'Macro', with each step being an Application Launch.",
  },
  {
    id: 'presets-apply',
    page: '/window-presets',
    target: null,
    placement: 'center',
    title: 'Apply Your Preset',
    content: 'As the final step, apply your preset to restore your window layout — we believe you will fall in love with this feature.',
  },
  {
    id: 'marketplace',
    page: '/marketplace',
    target: 'marketplace-header',
    placement: 'bottom',
    title: 'Marketplace',
    content:
      'Here is where you will manage your listings on the Marketplace — browse community content, download profiles, and share your own creations.',
  },
  {
    id: 'settings-intro',
    page: '/settings',
    target: null,
    placement: 'center',
    title: 'Settings',
    content: 'This is where you configure your Vantel desktop application — computer name, ' + 'account, appearance, and integrations.',
  },
  {
    id: 'settings-account',
    page: null,
    target: 'settings-account',
    placement: 'bottom',
    title: 'Account',
    content: 'Your account details and your handle (name) on the Marketplace.',
    onEnter: { settingsTab: 'account', centreTarget: true },
  },
  {
    id: 'settings-seller',
    page: null,
    target: 'settings-seller',
    placement: 'bottom',
    title: 'Become a Seller',
    content: 'Register to become a seller on the Marketplace and share your creations with the community.',
    skipIfMissing: true,
    onEnter: { centreTarget: true },
  },
  {
    id: 'settings-appearance',
    page: null,
    target: 'settings-tab-appearance',
    placement: 'right',
    title: 'Appearance',
    content: 'Here is where you can make Vantel your own — themes, colors, and visual customization.',
    onEnter: { settingsTab: 'appearance' },
  },
  {
    id: 'settings-data',
    page: null,
    target: 'settings-tab-data',
    placement: 'right',
    title: 'Data',
    content: 'Move files between computers using USB or network transfer. However, we really encourage you to upload and download from the Marketplace instead.',
    onEnter: { settingsTab: 'data' },
  },
  {
    id: 'settings-integrations',
    page: null,
    target: 'settings-tab-integrations',
    placement: 'right',
    title: 'Integrations',
    content: 'This section helps you connect and stay connected with the integrations you need to do everything you want.',
    onEnter: { settingsTab: 'integrations' },
  },
  {
    id: 'done',
    page: null,
    target: null,
    placement: 'center',
    title: "You're All Set!",
    content:
      'Thanks for letting us show you around. Vantel is designed to be your command center — explore, customize, and make it yours.\n\nIf you ever want to take this tour again, you can restart it from Settings.',
  },
];

/** A step's text as its paragraphs. */
export function paragraphsOf(content: string): string[] {
  return content
    .split(/\n\s*\n/)
    .map((p) => p.trim())
    .filter((p) => p !== '');
}

/** The card's header: "Welcome" on the first step, "Step n of (count − 1)" after it. */
export function stepHeader(index: number, count: number): string {
  return index === 0 ? 'Welcome' : `Step ${index} of ${count - 1}`;
}

/** How much of the progress bar is filled, 0 .. 1 (all of it when there is one step). */
export function progressOf(index: number, count: number): number {
  return count <= 1 ? 1 : Math.min(1, Math.max(0, index / (count - 1)));
}
