// The streaming integrations' capabilities: OBS Studio, Streamer.bot and the
// live platforms. OBS's action names are its form's own command labels.
import { OBS_COMMANDS } from '../../actions/obs';
import { action, template, type CapabilityDataType, type CapabilityDraft, type RunSpec } from '../capability';

const obsName = (id: string) => OBS_COMMANDS.find((c) => c.value === id)?.label ?? id;
const obsAction = (id: string, dataType: CapabilityDataType, description: string, application: string): CapabilityDraft =>
  action(id, obsName(id), dataType, description, application);

export const obs: RunSpec = {
  integration: 'obs',
  category: 'Streaming',
  sections: [
    [
      'Scenes',
      [
        obsAction(
          'switch_scene',
          'string',
          'Immediately switches the active program scene in OBS. The scene is chosen from the list OBS reports when it connects.',
          'Give every segment of your show its own button: "Starting Soon", "Live", "Be Right Back" and "Ending". One press moves the stream to that scene without touching OBS.',
        ),
        template(
          'activeScene',
          'Active Scene',
          'string',
          '{obs.state.activeScene}',
          'The name of the scene OBS is showing on program right now. It changes the moment a scene is switched, from the deck or from OBS itself.',
          'Put `{obs.state.activeScene}` in a button label to always see which scene is live, or bind a second look to it so the button of the current scene lights up.',
        ),
        obsAction(
          'set_scene_transition',
          'string',
          'Sets the transition OBS uses for the next scene switch. Any transition configured in OBS can be chosen.',
          'Keep a "Cut" button for fast reactions and a "Fade" button for calm moments, and press one before switching scenes.',
        ),
        template(
          'currentTransition',
          'Current Transition',
          'string',
          '{obs.state.currentTransition}',
          'The name of the scene transition OBS currently has selected.',
          'Show `{obs.state.currentTransition}` under your transition buttons so you know which one the next switch will use.',
        ),
      ],
    ],
    [
      'Sources',
      [
        obsAction(
          'toggle_source',
          'boolean',
          'Shows or hides one source inside a scene. Pressing again restores its previous visibility.',
          'Toggle a webcam overlay, a "be right back" image or a chat box in and out of the current scene with a single press.',
        ),
        template(
          'sceneItem',
          'Source Visibility State',
          'boolean',
          null,
          'Whether a chosen source is visible in a chosen scene. The key is built from the scene and source picked in the button editor.',
          'Bind the second look of a source toggle to its visibility, so the button shows at a glance whether the overlay is on screen.',
        ),
      ],
    ],
    [
      'Audio',
      [
        obsAction(
          'toggle_mute',
          'boolean',
          'Mutes or unmutes an audio input in OBS. Only inputs that carry audio are offered in the button editor.',
          'A panic button for your microphone or desktop audio: one press silences it on stream, another brings it back.',
        ),
        obsAction(
          'set_input_volume',
          'number',
          'Sets the volume of an OBS audio input to a fixed percentage. The value runs from 0 to 100 percent.',
          'Make a "music quiet" button at 20 percent and a "music normal" button at 80 percent, or use a slider for direct control.',
        ),
        template(
          'inputMute',
          'Input Mute State',
          'boolean',
          null,
          'Whether a chosen OBS audio input is muted. The key is built from the input picked in the button editor.',
          'Bind a mute button to the state of the same input so it turns red while the microphone is muted, even when you muted it from OBS.',
        ),
      ],
    ],
    [
      'Stream Control',
      [
        obsAction(
          'start_stream',
          'boolean',
          'Starts streaming with the service and settings configured in OBS.',
          'Pair it with a scene switch in a macro: switch to "Starting Soon", then go live, all from one button.',
        ),
        obsAction(
          'stop_stream',
          'boolean',
          'Stops the running stream. OBS ends the broadcast at once, so keep this button away from busy areas of a page.',
          'Place it on a page of its own or behind a navigation button, so the stream never ends by accident.',
        ),
        template(
          'isStreaming',
          'Is Streaming',
          'boolean',
          '{obs.state.isStreaming}',
          'True while OBS is streaming, false otherwise.',
          'Bind a "LIVE" indicator to `{obs.state.isStreaming}` so it glows red whenever you are on air.',
        ),
      ],
    ],
    [
      'Recording',
      [
        obsAction(
          'start_recording',
          'boolean',
          'Starts a local recording with the output settings configured in OBS.',
          'Record a tutorial or a highlight session without leaving your game or editor.',
        ),
        obsAction(
          'stop_recording',
          'boolean',
          'Stops the running recording and lets OBS finish writing the file.',
          'Keep start and stop side by side, and bind both to the recording state so only the useful one lights up.',
        ),
        template(
          'isRecording',
          'Is Recording',
          'boolean',
          '{obs.state.isRecording}',
          'True while OBS is recording, false otherwise.',
          'Use `{obs.state.isRecording}` as the state of a recording button to get a clear "REC" light on your deck.',
        ),
      ],
    ],
    [
      'Output',
      [
        obsAction(
          'toggle_replay_buffer',
          'boolean',
          'Starts the replay buffer when it is off and stops it when it is running.',
          'Turn the buffer on at the start of a gaming session so every great moment can be saved afterwards.',
        ),
        obsAction(
          'save_replay_buffer',
          'boolean',
          'Saves the last seconds held in the replay buffer to a file. The buffer must be running for anything to be saved.',
          'Hit it right after a clutch play to keep the clip; the length is the one set in the OBS output settings.',
        ),
        template(
          'isReplayBufferActive',
          'Replay Buffer Active',
          'boolean',
          '{obs.state.isReplayBufferActive}',
          'True while the replay buffer is running.',
          'Bind the save button to `{obs.state.isReplayBufferActive}` so it only looks ready when there is something to save.',
        ),
        obsAction(
          'toggle_virtual_cam',
          'boolean',
          'Starts or stops the OBS virtual camera that other programs can use as a webcam.',
          'Switch your composed OBS scene into a video call and out again without opening OBS.',
        ),
        template(
          'isVirtualCamActive',
          'Virtual Camera Active',
          'boolean',
          '{obs.state.isVirtualCamActive}',
          'True while the OBS virtual camera is running.',
          'Show `{obs.state.isVirtualCamActive}` on the toggle so you never join a meeting with the camera unexpectedly on.',
        ),
        obsAction(
          'toggle_studio_mode',
          'boolean',
          'Turns studio mode on or off, with its separate preview and program views.',
          'Switch to studio mode before a show to prepare scenes in preview, and back to simple mode afterwards.',
        ),
        template(
          'isStudioMode',
          'Studio Mode Active',
          'boolean',
          '{obs.state.isStudioMode}',
          'True while OBS is in studio mode.',
          'Bind the studio mode toggle to `{obs.state.isStudioMode}` so its look follows the real mode.',
        ),
      ],
    ],
    [
      'Profiles',
      [
        obsAction(
          'switch_profile',
          'string',
          'Switches to another OBS profile with its own stream key, output and encoder settings.',
          'Keep one profile per platform or per quality setting and switch between them before going live.',
        ),
        template(
          'currentProfile',
          'Current Profile',
          'string',
          '{obs.state.currentProfile}',
          'The name of the OBS profile currently in use.',
          'Show `{obs.state.currentProfile}` next to your profile buttons to confirm which settings the next stream will use.',
        ),
      ],
    ],
    [
      'Scenes',
      [
        template(
          'sceneCount',
          'Scene Count',
          'number',
          '{obs.state.sceneCount}',
          'How many scenes the current OBS scene collection holds.',
          'A quick check after switching scene collections: `{obs.state.sceneCount}` on a status button shows that the right collection is loaded.',
        ),
      ],
    ],
    [
      'Sources',
      [
        template(
          'inputCount',
          'Input Count',
          'number',
          '{obs.state.inputCount}',
          'How many inputs (cameras, microphones, media and capture sources) OBS currently has.',
          'Use `{obs.state.inputCount}` on a diagnostics page to notice when a capture source has gone missing.',
        ),
      ],
    ],
  ],
};

export const streamerbot: RunSpec = {
  integration: 'streamerbot',
  category: 'Streaming',
  sections: [
    [
      'Actions',
      [
        action(
          'run_action',
          'Run Action',
          'string',
          'Runs one of your actions by its id. The list of actions is read from Streamer.bot when it connects, grouped as you grouped them there.',
          'Anything Streamer.bot can do becomes a button: play an alert, start a mini game, post a rotating message or run a chain of sub-actions.',
        ),
      ],
    ],
  ],
};

export const twitch: RunSpec = {
  integration: 'twitch',
  category: 'Streaming',
  sections: [
    [
      'Chat',
      [
        action(
          'send_chat_message',
          'Send Chat Message',
          'string',
          'Posts a message in your Twitch chat as the signed-in account.',
          'Keep buttons for your socials, your schedule or a "thanks for the raid" message so you never type them mid-game.',
        ),
        action(
          'announce',
          'Announce',
          'string',
          'Sends a highlighted announcement to chat in the colour you choose. Announcements need moderator rights in the channel.',
          'Use announcements for giveaways or rule reminders that must stand out from ordinary chat.',
        ),
        action(
          'shoutout',
          'Shoutout',
          'string',
          'Gives another channel an official Twitch shoutout. Twitch limits how often shoutouts can be sent.',
          'After a raid, press it with the raider\'s login to send your viewers their way.',
        ),
      ],
    ],
    [
      'Channel',
      [
        action(
          'update_title',
          'Update Stream Title',
          'string',
          'Changes the title of your channel. The new title shows at once on your channel page and in the directory.',
          'Prepare titles for each part of the evening, such as "Ranked grind" or "Viewer games", and switch them with a press.',
        ),
        action(
          'update_game',
          'Update Category / Game',
          'string',
          'Changes the category your stream is listed under.',
          'Pair it with a scene switch when you move from "Just Chatting" to a game so the directory always lists you correctly.',
        ),
        action(
          'create_marker',
          'Create Stream Marker',
          'string',
          'Adds a marker at the current moment of your broadcast, with an optional description.',
          'Mark funny moments while live and find them quickly in the VOD when cutting highlights later.',
        ),
        action(
          'create_clip',
          'Create Clip',
          'boolean',
          'Creates a clip of the last seconds of your live stream.',
          'A one-press clip button catches moments before chat asks whether someone clipped that.',
        ),
        action(
          'start_commercial',
          'Start Commercial',
          'number',
          'Starts an ad break of the chosen length in seconds. Only affiliates and partners can run ads.',
          'Run breaks on your own schedule, right before you step away, instead of in the middle of the action.',
        ),
        action(
          'create_poll',
          'Create Poll',
          'string',
          'Opens a chat poll with your question, choices and duration.',
          'Let viewers pick the next game, map or challenge with a poll you prepared before the stream.',
        ),
      ],
    ],
    [
      'Monitoring',
      [
        action(
          'get_viewer_count',
          'Get Viewer Count',
          'number',
          'Fetches the current number of viewers of your live stream.',
          'Press it during a lull to see how many people are watching without opening the dashboard.',
        ),
      ],
    ],
  ],
};

export const kick: RunSpec = {
  integration: 'kick',
  category: 'Streaming',
  sections: [
    [
      'Chat',
      [
        action(
          'send_chat_message',
          'Send Chat Message',
          'string',
          'Posts a message in your Kick chat, as yourself or as your bot account.',
          'Automate routine messages like links, commands or schedule reminders with one button each.',
        ),
      ],
    ],
    [
      'Channel',
      [
        action(
          'update_title',
          'Update Stream Title',
          'string',
          'Changes the title of your Kick stream.',
          'Keep a set of titles ready for the different parts of your show.',
        ),
        action(
          'update_category',
          'Update Stream Category',
          'string',
          'Changes the category of your Kick stream. The category is searched by name in the button editor.',
          'Switch the category together with your scene when you change what you are playing.',
        ),
      ],
    ],
    [
      'Monitoring',
      [
        action(
          'get_viewer_count',
          'Get Viewer Count',
          'number',
          'Fetches the current live viewer count and whether the stream is live.',
          'Check your audience at a glance without alt-tabbing to the Kick dashboard.',
        ),
      ],
    ],
    [
      'Moderation',
      [
        action(
          'ban_user',
          'Ban User',
          'string',
          'Bans a user from your chat permanently, with an optional reason.',
          'Keep a ban button for a known troll on a moderation page, ready when they come back.',
        ),
        action(
          'timeout_user',
          'Timeout User',
          'number',
          'Times a user out of chat for the chosen number of minutes.',
          'A calmer alternative to a ban: a ten-minute timeout for spam, one press away.',
        ),
        action(
          'unban_user',
          'Unban User',
          'string',
          'Lifts a ban so the user can chat again.',
          'Undo a ban that was issued by mistake without opening the moderation tools.',
        ),
        action(
          'delete_chat_message',
          'Delete Chat Message',
          'string',
          'Removes one chat message by its id.',
          'Useful in macros driven by other tools that know the id of a message that must go.',
        ),
      ],
    ],
  ],
};

export const trovo: RunSpec = {
  integration: 'trovo',
  category: 'Streaming',
  sections: [
    [
      'Chat',
      [
        action(
          'send_chat_message',
          'Send Chat Message',
          'string',
          'Posts a message in your Trovo chat.',
          'One button per recurring message: links, rules, or a welcome for new followers.',
        ),
      ],
    ],
    [
      'Channel',
      [
        action(
          'update_title',
          'Update Stream Title',
          'string',
          'Changes the title of your Trovo stream.',
          'Switch titles as your stream moves between games or segments.',
        ),
        action(
          'update_category',
          'Update Stream Category',
          'string',
          'Changes the category of your Trovo stream. The category is searched by name in the button editor.',
          'Keep your stream listed in the right place when you change games.',
        ),
      ],
    ],
    [
      'Monitoring',
      [
        action(
          'get_channel_info',
          'Get Channel Info',
          'string',
          'Fetches your channel title, category, viewer count and live status.',
          'A quick check that the title and category you set actually reached Trovo.',
        ),
        action(
          'get_viewer_count',
          'Get Viewer Count',
          'number',
          'Fetches the current number of viewers of your live stream.',
          'See how many people are watching without leaving your game.',
        ),
      ],
    ],
    [
      'Moderation',
      [
        action(
          'chat_command',
          'Chat Command (Moderation)',
          'string',
          'Sends a moderation command to chat, such as a ban, a timeout, slow mode or clearing the chat.',
          'Build a moderation page with slow mode on, slow mode off and clear chat, ready for a raid that gets out of hand.',
        ),
      ],
    ],
  ],
};

export const youtube: RunSpec = {
  integration: 'youtube',
  category: 'Streaming',
  sections: [
    [
      'Live Chat',
      [
        action(
          'send_live_chat',
          'Send Live Chat Message',
          'string',
          'Posts a message in the live chat of your current YouTube broadcast.',
          'Share links and reminders in chat with one press while you stay in the game.',
        ),
      ],
    ],
    [
      'Monitoring',
      [
        action(
          'get_live_viewers',
          'Get Live Viewer Count',
          'number',
          'Fetches the number of concurrent viewers of your live broadcast.',
          'Keep an eye on your audience without opening YouTube Studio.',
        ),
      ],
    ],
    [
      'Stream Control',
      [
        action(
          'end_live_stream',
          'End Live Stream',
          'boolean',
          'Ends your current YouTube broadcast.',
          'Put it at the end of an "end of stream" macro after your outro scene has played.',
        ),
        action(
          'update_title',
          'Update Stream Title',
          'string',
          'Changes the title of your live broadcast.',
          'Update the title as the stream moves on so viewers who find it later know what is happening.',
        ),
        action(
          'update_category',
          'Update Category',
          'string',
          'Changes the category of your live broadcast.',
          'Keep the category right when you switch from gaming to music or talk.',
        ),
      ],
    ],
    [
      'Moderation',
      [
        action(
          'delete_chat_message',
          'Delete Chat Message',
          'string',
          'Removes one live chat message by its id.',
          'Clean up a message that breaks your rules as part of a moderation macro.',
        ),
        action(
          'timeout_user',
          'Timeout User',
          'number',
          'Times a viewer out of live chat for the chosen number of seconds.',
          'Give spammers a cool-down without banning them for good.',
        ),
        action(
          'add_moderator',
          'Add Moderator',
          'string',
          'Makes a viewer a moderator of your live chat.',
          'Promote a trusted regular on the spot when chat gets busy.',
        ),
        action(
          'remove_moderator',
          'Remove Moderator',
          'string',
          'Removes a moderator from your live chat.',
          'Take the role back after a special event or from a helper who is done for the day.',
        ),
        action(
          'insert_ad_break',
          'Insert Ad Break',
          'number',
          'Inserts a mid-roll ad break of the chosen length in seconds.',
          'Place ad breaks where they hurt least, such as during a loading screen or before a break.',
        ),
      ],
    ],
  ],
};
