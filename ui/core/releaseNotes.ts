// The program's release history, newest first. It changes only with a new build.

export interface ReleaseSection {
  category: string;
  /** "sparkles", "zap", "wrench" or "bug"; any other key looks like "zap". */
  icon: string;
  items: string[];
}

export interface ReleaseNote {
  version: string;
  date: string;
  sections: ReleaseSection[];
}

const features = (items: string[], icon = 'sparkles'): ReleaseSection => ({ category: 'New Features', icon, items });
const improvements = (items: string[], icon = 'zap'): ReleaseSection => ({ category: 'Improvements', icon, items });
const fixes = (items: string[]): ReleaseSection => ({ category: 'Bug Fixes', icon: 'bug', items });

export const RELEASE_NOTES: readonly ReleaseNote[] = [
  {
    version: '2.8.3',
    date: 'July 2026',
    sections: [features(['The pairing dialog renews its code by itself when the old one runs out, so a phone can be paired without reopening the dialog.'])],
  },
  {
    version: '2.8.2',
    date: 'July 2026',
    sections: [features(['Profiles can carry marketplace details (price, categories, tags and images) that pre-fill the publish form later.'])],
  },
  {
    version: '2.8.1',
    date: 'July 2026',
    sections: [
      features([
        'Page groups: sort the pages of a profile into named, coloured groups and drag pages between them.',
        'Group sections can be collapsed; each profile remembers which ones you closed.',
        'Creating the second page of a profile offers to place Next Page and Prev Page buttons on both pages.',
      ]),
      fixes([
        'Fixed profile reorder not persisting.',
        'Fixed a page dropped on its own card moving one place to the right.',
        'Fixed the page count on profile cards staying at zero after the first page was added.',
      ]),
    ],
  },
  {
    version: '2.8.0',
    date: 'July 2026',
    sections: [
      features([
        'Target devices for pages: choose iPhone 15, iPad Pro 11", Samsung Galaxy, Galaxy Tab or Generic and the canvas takes that shape.',
        'Pages can be turned to portrait or landscape from the page form.',
        'Pages carry tags, which also select the page when a game or app reports a matching context.',
      ]),
      fixes(['Fixed the grid size of a page resetting to 10 x 10 when only its name was edited.']),
    ],
  },
  {
    version: '2.7.0',
    date: 'June 2026',
    sections: [
      features([
        'Auto-activate triggers: a profile can switch in by itself while a chosen program runs.',
        'A trigger can return to the previous profile when its program closes, or keep the new one active.',
        'Per-profile screensaver: use the global setting, pick another idle time and image, or switch it off for one profile.',
      ]),
      improvements(['Trigger changes are saved at once, so closing the profile form never loses them.']),
    ],
  },
  {
    version: '2.6.7',
    date: 'June 2026',
    sections: [features(['The dashboard shows the newest release notes with a link to the full history.'])],
  },
  {
    version: '2.6.6',
    date: 'May 2026',
    sections: [
      features([
        'Pinned buttons: pin a button once and it shows on every page of the profile.',
        'A pinned button can be hidden on single pages or given its own look and place there.',
        'Button library groups can be renamed and reordered by dragging.',
        'Batch editing: change the colour, text colour or shape of several selected buttons at once.',
        'Slider controls, horizontal or vertical, with their own range and unit label.',
        'Live labels: button texts can show values such as the current scene or the stream uptime.',
        'Buttons can pulse or glow with a border in their own colour.',
      ]),
      improvements([
        'The button editor keeps the panel widths you set between sessions.',
        'Undo in the page editor now covers moving and resizing buttons.',
        'Dragging a library button onto the canvas places it where it was dropped.',
        'The canvas snaps buttons to the page grid while they are dragged.',
      ]),
      fixes([
        'Fixed a pinned button showing twice on the page it was pinned from.',
        'Fixed text stroke widths being ignored on the paired device.',
        'Fixed the colour picker closing when the mouse left its window.',
        'Fixed corner radius zero being replaced by the shape default.',
        'Fixed a crash when a button image could not be read.',
      ]),
    ],
  },
  {
    version: '2.6.5',
    date: 'May 2026',
    sections: [
      features([
        'Window presets: capture where your windows are and put them back with one button.',
        'Macro recorder: record keystrokes and pauses and replay them from a button.',
        'Webhook actions can send JSON bodies with your own headers.',
        'Open URL and Launch Program actions.',
        'Hotkey actions accept key combinations with up to three modifiers.',
      ]),
      improvements([
        'The action picker groups action types by integration and remembers the last group used.',
        'Macros show the time between steps and let you change it.',
        'Window presets list the programs they could not find when applied.',
        'Launch Program accepts arguments and a working folder.',
        'Testing an action from the editor reports its result beside the button.',
      ]),
      fixes([
        'Fixed macros replaying modifier keys in the wrong order.',
        'Fixed window presets moving minimised windows off screen.',
      ]),
    ],
  },
  {
    version: '2.6.4',
    date: 'May 2026',
    sections: [
      features(['VoiceMeeter faders can be set from a slider control.']),
      improvements(['VoiceMeeter strips and buses are listed by their own names.']),
    ],
  },
  {
    version: '2.6.3',
    date: 'May 2026',
    sections: [
      features([
        'Spotify: play, pause, skip and like the current track from a button.',
        'YouTube: start and stop broadcasts and post to the live chat.',
        'Discord webhooks: post a message to a channel from a button.',
        'Bluesky: post to your account from a button.',
        'Reddit: submit a post to a chosen community.',
        'Philips Hue and Govee: switch lights and scenes and set colours.',
      ]),
      improvements([
        'Integrations show their connection state in the settings screen at a glance.',
        'Connecting an integration shows what it is doing while it waits.',
        'Lost connections to OBS and Streamer.bot are retried by themselves.',
        'Account pictures of connected services appear beside their names.',
      ]),
    ],
  },
  {
    version: '2.5.2',
    date: 'May 2026',
    sections: [
      features([
        'Themes: choose Classic, Brutalist or Neon, or build your own in the theme editor.',
        'Custom themes can be exported to a file and imported on another computer.',
        'Scanline and grid overlays for the Neon look.',
      ]),
      improvements([
        'The theme editor previews every change at once.',
        'Fonts can be switched between Rajdhani, JetBrains Mono, Inter and the system font.',
        'Corner radii follow the theme everywhere in the interface.',
        'The accent colour now tints buttons, links and focus rings alike.',
      ]),
    ],
  },
  {
    version: '2.5.1',
    date: 'May 2026',
    sections: [
      {
        category: 'Performance',
        icon: 'zap',
        items: [
          'Pages with many buttons open noticeably faster in the editor.',
          'The link to the backend sends fewer updates while you drag a button.',
        ],
      },
    ],
  },
  {
    version: '2.5.0',
    date: 'May 2026',
    sections: [
      features([
        'Marketplace: browse profiles, icon packs, backgrounds and screensavers shared by other users.',
        'Install a shared profile from a link on the marketplace site.',
        'Publish your own profiles and content packs with a thumbnail and up to five preview images.',
        'Profiles that contain scripts ask for your consent before they are installed.',
        'My Listings shows the review state of everything you published.',
        'Listings can be edited, updated with a new bundle or removed.',
        'Icon packs: upload your own images and use them on buttons.',
        'Backgrounds and screensavers can be uploaded and shared the same way.',
      ]),
    ],
  },
  {
    version: '2.4.4',
    date: 'May 2026',
    sections: [
      fixes([
        'Fixed the backend not restarting after it crashed a second time.',
        'Fixed the update banner returning after the update was installed.',
        'Fixed deep links opening a second window.',
        'Fixed the tray menu item Show Vantel doing nothing while the window was minimised.',
        'Fixed the splash screen staying up when the backend answered quickly.',
        'Fixed settings being lost when the program was closed during a save.',
      ]),
    ],
  },
  {
    version: '2.4.3',
    date: 'May 2026',
    sections: [
      fixes([
        'Fixed OBS scene lists staying empty after reconnecting.',
        'Fixed Twitch sign-in failing when the browser blocked the first pop-up.',
      ]),
    ],
  },
  {
    version: '2.4.2',
    date: 'May 2026',
    sections: [
      fixes([
        'Fixed paired devices showing as disconnected until the list was refreshed.',
        'Fixed removing a device leaving it on the dashboard count.',
        'Fixed the computer name reverting after a restart.',
      ]),
    ],
  },
  {
    version: '2.4.1',
    date: 'May 2026',
    sections: [features(['Backups: schedule copies of your configuration to a folder of your choice.'])],
  },
  {
    version: '2.4.0',
    date: 'May 2026',
    sections: [
      features([
        'Export and import your whole configuration, with a preview of what an import will change.',
        'Repositories: register project folders for the Git and GitHub actions.',
      ]),
      fixes(['Fixed importing a configuration with pages of a deleted profile.']),
      improvements([
        'Settings are grouped into tabs: General, Integrations, Appearance, Account and Data.',
        'The General tab lets you rename this computer as paired devices see it.',
        'Integrations can be searched by name.',
        'Each integration links to its guide.',
        'Connection errors show the service’s own message.',
        'Passwords for OBS and JetBrains IDEs are kept in the system’s credential store.',
        'Account sign-in stays valid across restarts.',
        'The sidebar can be collapsed to icons.',
        'The sidebar shows the program version.',
        'Screens fade in when you switch between them.',
        'Confirmation dialogs play a short sound and focus their main button.',
        'Dialogs close with Escape or a click outside.',
        'Long lists scroll with thin scroll bars that follow the theme.',
        'The status dot in the title bar shows whether the backend is connected.',
        'Empty screens explain how to get started.',
      ]),
    ],
  },
  {
    version: '2.3.0',
    date: 'May 2026',
    sections: [
      features(['Elite Dangerous: switch profiles and show ship and system state from the game journal.']),
      improvements([
        'Game state labels update as soon as the game reports a change.',
        'The journal folder can be chosen when it is not in the usual place.',
        'EVE Online character details appear in the integration settings.',
        'Context switches select the first page that carries the matching tag.',
      ]),
    ],
  },
  {
    version: '2.2.2',
    date: 'May 2026',
    sections: [features(['Streamer.bot actions can be run from a button with arguments.'])],
  },
  {
    version: '2.2.1',
    date: 'May 2026',
    sections: [
      fixes([
        'Fixed Streamer.bot actions with spaces in their names not running.',
        'Fixed Kick and Trovo chat messages being sent twice.',
        'Fixed button labels cut off on small phones.',
        'Fixed the page editor scrolling back to the top after each save.',
      ]),
    ],
  },
  {
    version: '2.2.0',
    date: 'May 2026',
    sections: [
      features([
        'Kick and Trovo: post to chat and run stream actions from buttons.',
        'Twitch: create markers, clips and polls, and change the stream title.',
        'Toggle buttons with a second look that follows the live state of an integration.',
      ]),
      fixes([
        'Fixed toggle buttons showing the wrong look after a reconnect.',
        'Fixed the OBS password being shown in the connection form.',
        'Fixed pages created on a phone not appearing on the desktop until a restart.',
        'Fixed the button library losing its order after a button was deleted.',
        'Fixed deleting a profile leaving its pages behind.',
        'Fixed background images stretching on wide pages.',
        'Fixed a crash when two buttons were deleted at the same moment.',
      ]),
    ],
  },
  {
    version: '2.1.8',
    date: 'May 2026',
    sections: [fixes(['Fixed the first-run tour opening again after it was finished.'])],
  },
  {
    version: '2.1.7',
    date: 'May 2026',
    sections: [
      features(['First-run tour that walks new users through devices, profiles and pages.']),
      improvements(['The tour can be restarted from the settings screen.', 'Tour steps point at the part of the screen they explain.'], 'wrench'),
      fixes(['Fixed the tour covering the pairing dialog.']),
    ],
  },
  {
    version: '2.1.6',
    date: 'May 2026',
    sections: [
      features(['Integration guides explain how to connect every supported service.', 'The guides list what each integration can do from a button.']),
      improvements(
        [
          'Guides open at the integration you came from.',
          'Guide steps carry screenshots of the settings they refer to.',
          'Capabilities are grouped by what they control.',
          'Links in the guides open in your browser.',
          'The guides page remembers the last guide you read.',
        ],
        'wrench',
      ),
    ],
  },
  {
    version: '2.1.5',
    date: 'May 2026',
    sections: [
      features(['Button images can be cropped and scaled inside the button.', 'Page backgrounds can be blurred and dimmed.']),
      fixes([
        'Fixed transparent PNG images showing a black background.',
        'Fixed image uploads failing for file names with spaces.',
        'Fixed the crop handles jumping when the image was zoomed.',
        'Fixed background blur applying to the buttons as well.',
        'Fixed GIF images playing only once.',
        'Fixed large images freezing the editor while they loaded.',
      ]),
    ],
  },
  {
    version: '2.1.4',
    date: 'May 2026',
    sections: [
      improvements(['Button shapes include hexagon, diamond, star and triangle.', 'Text can be placed anywhere inside a button.'], 'wrench'),
      fixes([
        'Fixed circle buttons turning into ovals on wide pages.',
        'Fixed text alignment resetting after a button was copied.',
        'Fixed the font size field accepting negative numbers.',
        'Fixed shadows drawing outside rounded corners.',
        'Fixed copied buttons sharing one action configuration.',
      ]),
    ],
  },
  {
    version: '2.1.3',
    date: 'May 2026',
    sections: [
      features(['OBS Studio: switch scenes, toggle sources and start or stop streaming and recording.', 'Mute and unmute OBS audio inputs.'], 'zap'),
      improvements(['OBS scenes and inputs are listed in the action form once OBS is connected.'], 'wrench'),
      fixes([
        'Fixed OBS connections failing without a password.',
        'Fixed scene names with accents not being found.',
        'Fixed the recording toggle showing the wrong state.',
        'Fixed source visibility changes applying to the wrong scene.',
        'Fixed a freeze when OBS was closed while a button ran.',
      ]),
    ],
  },
  {
    version: '2.1.2',
    date: 'May 2026',
    sections: [
      improvements(
        [
          'Pages open in the editor straight from the profile screen.',
          'Buttons can be duplicated with their look and action.',
          'The editor shows the page at the size of the target device.',
          'Grid columns and rows can be set per page from 2 to 20.',
          'Page colours help to tell pages apart in the list.',
          'Buttons keep their place when the page changes orientation.',
        ],
        'wrench',
      ),
      { category: 'Removed', icon: 'wrench', items: ['Removed Pixel Art Mode (background image-rendering override).'] },
    ],
  },
  {
    version: '2.1.1',
    date: 'May 2026',
    sections: [
      features(
        [
          'Pair phones and tablets by scanning a QR code shown on the desktop.',
          'Profiles hold pages, and pages hold the buttons you press on your devices.',
          'A page editor with drag-and-drop placement and resizing of buttons.',
          'A button library per profile, shared by all of its pages.',
          'Key binding actions send keystrokes to the focused program.',
          'Next Page and Prev Page navigation actions.',
          'The program stays in the tray when its window is closed.',
        ],
        'zap',
      ),
      improvements(
        [
          'Only one copy of the program runs at a time; starting it again brings the window to the front.',
          'Updates are downloaded and checked before they are installed.',
          'The backend restarts by itself after a crash and reports what happened.',
          'Start-up shows a splash screen while the backend comes up.',
          'Devices list when they were last seen.',
          'Pairing codes expire after a few minutes.',
          'Profiles can be searched by name.',
          'Profiles can be put in order by dragging their cards.',
        ],
        'wrench',
      ),
      fixes([
        'Fixed pairing failing when the computer had several network adapters.',
        'Fixed the QR code being too dense to scan on older phones.',
        'Fixed the window opening off screen after a monitor was removed.',
        'Fixed the tray icon missing on high-DPI screens.',
        'Fixed buttons firing twice on a double tap.',
        'Fixed a blank window when the program started without a network.',
        'Fixed profile names with emoji being cut short.',
        'Fixed page deletion asking twice for confirmation.',
        'Fixed the editor losing unsaved changes when the window was hidden.',
        'Fixed devices staying in the pairing state after a failed pairing.',
        'Fixed the program not quitting from the tray while a dialog was open.',
      ]),
    ],
  },
];
