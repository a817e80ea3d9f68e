// The capabilities of the media, social, smart-home, audio and automation
// integrations. VoiceMeeter's action names are its form's own command labels.
import { VM_COMMANDS } from '../../actions/voicemeeter';
import { action, template, type CapabilityDataType, type CapabilityDraft, type RunSpec } from '../capability';

export const spotify: RunSpec = {
  integration: 'spotify',
  category: 'Media',
  sections: [
    [
      'Playback',
      [
        action(
          'play_pause',
          'Play / Pause',
          'boolean',
          'Toggles playback on your active Spotify device.',
          'Pause the music with one press when you start talking to chat or join a call.',
        ),
        action(
          'next_track',
          'Next Track',
          'boolean',
          'Skips to the next track in the queue.',
          'Skip a song that does not fit the mood without leaving your game.',
        ),
        action(
          'prev_track',
          'Previous Track',
          'boolean',
          'Goes back to the previous track.',
          'Replay the song chat just asked about.',
        ),
        action(
          'set_volume',
          'Set Volume',
          'number',
          'Sets the Spotify volume on the active device to a percentage from 0 to 100.',
          'Make a quiet and a loud preset, or put the volume on a slider next to your microphone controls.',
        ),
      ],
    ],
    [
      'Now Playing',
      [
        template(
          'nowPlaying_title',
          'Track Title',
          'string',
          '{spotify.state.title}',
          'The title of the track that is playing now.',
          'Use `{spotify.state.title}` in a label to see the song without opening Spotify, or show it on a "now playing" button.',
        ),
        template(
          'nowPlaying_artist',
          'Artist',
          'string',
          '{spotify.state.artist}',
          'The artist of the track that is playing now.',
          'Combine it with the title in one label: `{spotify.state.title} - {spotify.state.artist}`.',
        ),
        template(
          'nowPlaying_albumArt',
          'Album Art',
          'string',
          '{spotify.state.albumArt}',
          'The address of the album cover of the current track.',
          'Bind it to a button image so your play button shows the cover of whatever is playing.',
        ),
        template(
          'nowPlaying_isPlaying',
          'Is Playing',
          'boolean',
          '{spotify.state.isPlaying}',
          'True while Spotify is playing, false while it is paused or stopped.',
          'Bind the second look of your play button to `{spotify.state.isPlaying}` to swap between a play and a pause icon.',
        ),
      ],
    ],
  ],
};

export const discordMessaging: RunSpec = {
  integration: 'discord',
  category: 'Social',
  sections: [
    [
      'Messaging',
      [
        action(
          'send_message',
          'Send Message',
          'string',
          'Posts a message to a Discord channel through the webhook you set up.',
          'Tell your community you are live with one press, or post the link to a new video as soon as it is out.',
        ),
        action(
          'send_announcement',
          'Send Announcement',
          'string',
          'Posts an announcement with a title and a message to a Discord channel through its webhook.',
          'Use it for schedule changes or event announcements that should look different from everyday messages.',
        ),
      ],
    ],
  ],
};

export const govee: RunSpec = {
  integration: 'govee',
  category: 'Smart Home',
  sections: [
    [
      'Power',
      [
        action(
          'turn_on',
          'Turn On',
          'boolean',
          'Turns on a Govee light through the Govee cloud API.',
          'Light the room up as part of a "going live" macro.',
        ),
        action(
          'turn_off',
          'Turn Off',
          'boolean',
          'Turns off a Govee light through the Govee cloud API.',
          'Switch the lights off at the end of the stream together with your other devices.',
        ),
      ],
    ],
    [
      'Lighting',
      [
        action(
          'set_brightness',
          'Set Brightness',
          'number',
          'Sets the brightness of a Govee light from 1 to 100 percent.',
          'Dim the lights for a horror game and bring them back up for the next one.',
        ),
        action(
          'set_color',
          'Set Color',
          'string',
          'Sets a Govee light to a colour picked in the button editor.',
          'Match your room to the game: red for alerts, blue for calm segments, your brand colour for the intro.',
        ),
        action(
          'set_color_temp',
          'Set Color Temperature',
          'number',
          'Sets the white colour temperature of a Govee light in kelvin.',
          'Use warm white for relaxed talk streams and cool white when you need a well-lit camera picture.',
        ),
      ],
    ],
  ],
};

export const hue: RunSpec = {
  integration: 'hue',
  category: 'Smart Home',
  sections: [
    [
      'Power',
      [
        action(
          'turn_on',
          'Turn On',
          'boolean',
          'Powers on a Philips Hue light or group via the local bridge API.',
          'Switch on your studio lights together with the stream.',
        ),
        action(
          'turn_off',
          'Turn Off',
          'boolean',
          'Powers off a Philips Hue light or group via the local bridge API.',
          'Turn everything off with one press when you are done for the day.',
        ),
      ],
    ],
    [
      'Lighting',
      [
        action(
          'set_brightness',
          'Set Brightness',
          'number',
          'Sets the brightness of a Hue light or group from 1 to 100 percent.',
          'Dim the room for a cinematic game and brighten it again for the camera.',
        ),
        action(
          'set_color',
          'Set Color',
          'string',
          'Sets a Hue light or group to a precise colour.',
          'Give each scene of your stream its own room colour.',
        ),
      ],
    ],
    [
      'Scenes',
      [
        action(
          'set_scene',
          'Set Scene',
          'string',
          'Recalls a scene saved on your Hue bridge.',
          'Store "Gaming", "Reading" and "Movie" scenes in the Hue app and switch between them from the deck.',
        ),
      ],
    ],
    [
      'Effects',
      [
        action(
          'set_alert',
          'Set Alert',
          'string',
          'Flashes a Hue light once or for fifteen seconds, or stops a running alert.',
          'Flash the lights when a big donation or a raid comes in.',
        ),
      ],
    ],
  ],
};

const vmName = (id: string) => VM_COMMANDS.find((c) => c.value === id)?.label ?? id;
// Its toggles flip a state that VoiceMeeter reports back, whoever changed it.
const vmAction = (id: string, dataType: CapabilityDataType, description: string, application: string, toggle = false): CapabilityDraft =>
  action(id, vmName(id), dataType, description, application, toggle ? 'bidirectional' : 'user_triggered');

export const voicemeeter: RunSpec = {
  integration: 'voicemeeter',
  category: 'Audio',
  sections: [
    [
      'Strips',
      [
        vmAction(
          'toggle_mute',
          'boolean',
          'Toggles the mute state of a VoiceMeeter input strip by index.',
          'A hardware-like mute key for your microphone strip that also follows mutes made in VoiceMeeter itself.',
          true,
        ),
        vmAction(
          'set_mute',
          'boolean',
          'Sets an input strip to muted or unmuted, whatever its state was.',
          'Use it in macros where the result must be certain, such as muting every strip before a break.',
        ),
        vmAction(
          'set_gain',
          'number',
          'Sets the gain of an input strip in decibels, from -60 to +12.',
          'Put the gain of your game audio on a slider, or make a button that drops the music strip to a background level.',
        ),
        vmAction(
          'toggle_solo',
          'boolean',
          'Toggles solo on an input strip, so only soloed strips are heard.',
          'Check one source on its own while sound-checking before a stream.',
          true,
        ),
        vmAction(
          'toggle_strip_routing',
          'boolean',
          'Toggles whether an input strip is routed to one of the buses A1 to A5 or B1 to B3.',
          'Send your music to the stream bus only when you want chat to hear it, while you keep hearing it yourself.',
          true,
        ),
        template(
          'stripMuteState',
          'Strip Mute State',
          'boolean',
          null,
          'Whether a chosen input strip is muted. The key is built from the strip picked in the button editor.',
          'Bind a mute button to its strip so it turns red whenever that strip is muted.',
        ),
        template(
          'stripGainState',
          'Strip Gain',
          'number',
          null,
          'The current gain of a chosen input strip in decibels. The key is built from the strip picked in the button editor.',
          'Show the gain under a slider or on a button so you can read the level without opening VoiceMeeter.',
        ),
      ],
    ],
    [
      'Buses',
      [
        vmAction(
          'set_bus_gain',
          'number',
          'Sets the gain of an output bus in decibels, from -60 to +12.',
          'Lower the level of your headphones bus or the stream bus from a slider on your deck.',
        ),
        vmAction(
          'toggle_bus_mute',
          'boolean',
          'Toggles the mute state of an output bus.',
          'Cut everything going to the stream at once while you take a private call.',
          true,
        ),
        vmAction(
          'set_eq',
          'boolean',
          'Turns the equaliser of an output bus on or off.',
          'Compare your sound with and without EQ, or switch the EQ on only for speakers.',
          true,
        ),
        template(
          'busGainState',
          'Bus Gain',
          'number',
          null,
          'The current gain of a chosen output bus in decibels. The key is built from the bus picked in the button editor.',
          'Read the level of the stream bus right on the button that changes it.',
        ),
        template(
          'busMuteState',
          'Bus Mute State',
          'boolean',
          null,
          'Whether a chosen output bus is muted. The key is built from the bus picked in the button editor.',
          'Bind a bus mute button to its state for a clear on-air or off-air light.',
        ),
      ],
    ],
    [
      'Advanced',
      [
        vmAction(
          'set_param',
          'string',
          'Sets any VoiceMeeter parameter by its name and value, as in the VoiceMeeter remote API.',
          'Reach controls that have no button of their own, such as "Strip[0].Comp" or a macro button of VoiceMeeter.',
        ),
      ],
    ],
  ],
};

export const webhook: RunSpec = {
  integration: 'webhook',
  category: 'Automation',
  sections: [
    [
      'HTTP',
      [
        action(
          'send_webhook',
          'Send Webhook',
          'string',
          'Sends an HTTP request with the method, headers and body you set to any address.',
          'Trigger home-automation scenes, start a job on your own server or call any service that accepts webhooks.',
        ),
      ],
    ],
  ],
};

export const bluesky: RunSpec = {
  integration: 'bluesky',
  category: 'Social',
  sections: [
    [
      'Posts',
      [
        action(
          'post',
          'Post',
          'string',
          'Posts a text to your Bluesky account.',
          'Announce that you are live with a prepared post at the press of a button.',
        ),
        action(
          'post_with_link',
          'Post with Link',
          'string',
          'Posts a text with a rich link card to your Bluesky account.',
          'Share your stream or a new video with a preview card your followers can click.',
        ),
      ],
    ],
  ],
};

export const reddit: RunSpec = {
  integration: 'reddit',
  category: 'Social',
  sections: [
    [
      'Posts',
      [
        action(
          'submit_post',
          'Submit Text Post',
          'string',
          'Submits a text post with a title to a subreddit.',
          'Post your weekly schedule or an update to your community subreddit in one press.',
        ),
        action(
          'submit_link',
          'Submit Link Post',
          'string',
          'Submits a link post with a title to a subreddit.',
          'Share a new video or a clip with the subreddit of your community.',
        ),
      ],
    ],
  ],
};

export const system: RunSpec = {
  integration: 'system',
  category: 'Automation',
  sections: [
    [
      'Host Metrics',
      [
        template(
          'cpu_usage',
          'CPU Usage',
          'number',
          '{system.state.cpu.usage}',
          'Live host CPU utilisation as a 0-100 percentage, refreshed every 5 seconds.',
          'Show `{system.state.cpu.usage}%` on a button to notice when a game or an encoder is pushing your processor to its limit.',
        ),
        template(
          'mem_used_percent',
          'Memory Used (%)',
          'number',
          '{system.state.memory.usedPercent}',
          'The share of the host memory in use as a 0-100 percentage, refreshed every 5 seconds.',
          'Bind an indicator to `{system.state.memory.usedPercent}` to see when it is time to close a few browser tabs.',
        ),
        template(
          'mem_used_mb',
          'Memory Used (MB)',
          'number',
          '{system.state.memory.usedMb}',
          'The host memory in use in megabytes, refreshed every 5 seconds.',
          'Use `{system.state.memory.usedMb} MB` in a label for an exact reading next to the percentage.',
        ),
      ],
    ],
  ],
};

export const discordVoice: RunSpec = {
  integration: 'discord',
  category: 'Social',
  sections: [
    [
      'Voice',
      [
        action(
          'toggle_mute',
          'Toggle Mute',
          'boolean',
          'Mutes or unmutes your microphone in Discord voice.',
          'A dedicated mute key for Discord that works while your game has the focus.',
        ),
        action(
          'toggle_deafen',
          'Toggle Deafen',
          'boolean',
          'Deafens or undeafens you in Discord voice, muting what you hear and your microphone.',
          'Step away from the call for a moment without leaving the channel.',
        ),
        action(
          'set_mute',
          'Set Mute',
          'boolean',
          'Sets your Discord microphone to muted or unmuted, whatever its state was.',
          'Use it in a "be right back" macro to be sure you are muted.',
        ),
        action(
          'set_deafen',
          'Set Deafen',
          'boolean',
          'Sets Discord deafen on or off, whatever its state was.',
          'Make sure you hear the call again at the end of a break macro.',
        ),
        template(
          'muted',
          'Muted',
          'boolean',
          '{discordVoice.state.muted}',
          'True while your microphone is muted in Discord.',
          'Bind the mute button to `{discordVoice.state.muted}` so it turns red while Discord has you muted.',
        ),
        template(
          'deafened',
          'Deafened',
          'boolean',
          '{discordVoice.state.deafened}',
          'True while you are deafened in Discord.',
          'Show `{discordVoice.state.deafened}` on the deafen button to see your state at a glance.',
        ),
      ],
    ],
  ],
};
