import { describe, expect, it } from 'vitest';
import { PARAMETER_CATALOGUE } from '../look/liveParameters';
import type { CapabilityEntry } from './capability';
import { IntegrationCatalogue } from './integrationCatalogue';

const count = (pass: (e: CapabilityEntry) => boolean) => IntegrationCatalogue.filter(pass).length;

/** The catalogue as runs of consecutive entries of one integration. */
function runs(): { key: string; entries: CapabilityEntry[] }[] {
  const out: { key: string; entries: CapabilityEntry[] }[] = [];
  for (const entry of IntegrationCatalogue) {
    const last = out.at(-1);
    if (last && last.key === entry.integration) last.entries.push(entry);
    else out.push({ key: entry.integration, entries: [entry] });
  }
  return out;
}

const firstUse = (values: string[]) => [...new Set(values)];

describe('the integration catalogue', () => {
  it.each([
    ['entries', () => true, 257],
    ['actions', (e) => e.kind === 'action', 153],
    ['templates', (e) => e.kind === 'template', 104],
    ['"user_triggered"', (e) => e.direction === 'user_triggered', 148],
    ['"game_authoritative"', (e) => e.direction === 'game_authoritative', 104],
    ['"bidirectional"', (e) => e.direction === 'bidirectional', 5],
    ['"string"', (e) => e.dataType === 'string', 97],
    ['"boolean"', (e) => e.dataType === 'boolean', 109],
    ['"number"', (e) => e.dataType === 'number', 51],
    ['entries with a template key', (e) => e.templateKey !== undefined, 87],
    ['templates without one', (e) => e.kind === 'template' && e.templateKey === undefined, 17],
    ['"coming_soon"', (e) => e.status === 'coming_soon', 20],
    ['"Gaming"', (e) => e.category === 'Gaming', 68],
    ['"Streaming"', (e) => e.category === 'Streaming', 61],
    ['"Media"', (e) => e.category === 'Media', 8],
    ['"Social"', (e) => e.category === 'Social', 12],
    ['"Smart Home"', (e) => e.category === 'Smart Home', 11],
    ['"Audio"', (e) => e.category === 'Audio', 13],
    ['"Automation"', (e) => e.category === 'Automation', 4],
    ['"Development"', (e) => e.category === 'Development', 80],
  ] as [string, (e: CapabilityEntry) => boolean, number][])('holds %s: %i', (_what, pass, expected) => {
    expect(count(pass)).toBe(expected);
  });

  // [key, label, category, entries, subcategories in order of first use, actions, templates with a key, templates without]
  const RUNS: [string, string, string, number, string[], number, number, number][] = [
    ['obs', 'OBS Studio', 'Streaming', 26, ['Scenes', 'Sources', 'Audio', 'Stream Control', 'Recording', 'Output', 'Profiles'], 14, 10, 2],
    ['streamerbot', 'Streamer.bot', 'Streaming', 1, ['Actions'], 1, 0, 0],
    ['twitch', 'Twitch', 'Streaming', 10, ['Chat', 'Channel', 'Monitoring'], 10, 0, 0],
    ['kick', 'Kick', 'Streaming', 8, ['Chat', 'Channel', 'Monitoring', 'Moderation'], 8, 0, 0],
    ['trovo', 'Trovo', 'Streaming', 6, ['Chat', 'Channel', 'Monitoring', 'Moderation'], 6, 0, 0],
    ['spotify', 'Spotify', 'Media', 8, ['Playback', 'Now Playing'], 4, 4, 0],
    ['discord', 'Discord', 'Social', 2, ['Messaging'], 2, 0, 0],
    ['govee', 'Govee', 'Smart Home', 5, ['Power', 'Lighting'], 5, 0, 0],
    ['hue', 'Philips Hue', 'Smart Home', 6, ['Power', 'Lighting', 'Scenes', 'Effects'], 6, 0, 0],
    ['voicemeeter', 'VoiceMeeter', 'Audio', 13, ['Strips', 'Buses', 'Advanced'], 9, 0, 4],
    ['elite', 'Elite Dangerous', 'Gaming', 42, ['State', 'Telemetry', 'Context'], 0, 31, 11],
    ['eve', 'EVE Online', 'Gaming', 26, ['Character', 'Location', 'Ship', 'Wallet', 'Skills', 'Mail', 'Actions'], 3, 23, 0],
    ['git', 'Git', 'Development', 18, ['Status', 'Remote', 'Commits', 'Branches', 'Stash', 'Tags', 'State'], 13, 5, 0],
    ['lore', 'Lore', 'Development', 21, ['Status', 'Staging', 'Commits', 'Remote', 'History', 'Branches', 'Locks', 'Auth', 'State'], 17, 4, 0],
    ['github', 'GitHub', 'Development', 14, ['Issues', 'Pull Requests', 'Branches', 'Actions', 'CI'], 9, 5, 0],
    ['webhook', 'Generic Webhook', 'Automation', 1, ['HTTP'], 1, 0, 0],
    ['youtube', 'YouTube', 'Streaming', 10, ['Live Chat', 'Monitoring', 'Stream Control', 'Moderation'], 10, 0, 0],
    ['bluesky', 'Bluesky', 'Social', 2, ['Posts'], 2, 0, 0],
    ['reddit', 'Reddit', 'Social', 2, ['Posts'], 2, 0, 0],
    ['jetbrains', 'JetBrains IDE', 'Development', 16, ['Run & Debug', 'VCS', 'Navigation', 'Project', 'Actions'], 16, 0, 0],
    ['vscode', 'VS Code', 'Development', 11, ['Debug Controls', 'Commands', 'Terminal'], 11, 0, 0],
    ['system', 'System Monitor', 'Automation', 3, ['Host Metrics'], 0, 3, 0],
    ['discord', 'Discord', 'Social', 6, ['Voice'], 4, 2, 0],
  ];

  it('runs through the integrations in order, each run with its label, category, size and subcategories', () => {
    const actual = runs().map(({ key, entries }) => [
      key,
      firstUse(entries.map((e) => e.integrationLabel)).join('|'),
      firstUse(entries.map((e) => e.category)).join('|'),
      entries.length,
      firstUse(entries.map((e) => e.subcategory)),
      entries.filter((e) => e.kind === 'action').length,
      entries.filter((e) => e.kind === 'template' && e.templateKey).length,
      entries.filter((e) => e.kind === 'template' && !e.templateKey).length,
    ]);
    expect(actual).toEqual(RUNS);
  });

  it('holds the capability ids of each run in order, each id once within its integration', () => {
    const ids = Object.fromEntries(runs().map(({ key, entries }, i) => [`${i + 1} ${key}`, entries.map((e) => e.id).join(' ')]));
    expect(ids).toEqual({
      '1 obs':
        'switch_scene activeScene set_scene_transition currentTransition toggle_source sceneItem toggle_mute set_input_volume inputMute start_stream stop_stream isStreaming start_recording stop_recording isRecording toggle_replay_buffer save_replay_buffer isReplayBufferActive toggle_virtual_cam isVirtualCamActive toggle_studio_mode isStudioMode switch_profile currentProfile sceneCount inputCount',
      '2 streamerbot': 'run_action',
      '3 twitch': 'send_chat_message announce shoutout update_title update_game create_marker create_clip start_commercial create_poll get_viewer_count',
      '4 kick': 'send_chat_message update_title update_category get_viewer_count ban_user timeout_user unban_user delete_chat_message',
      '5 trovo': 'send_chat_message update_title update_category get_channel_info get_viewer_count chat_command',
      '6 spotify': 'play_pause next_track prev_track set_volume nowPlaying_title nowPlaying_artist nowPlaying_albumArt nowPlaying_isPlaying',
      '7 discord': 'send_message send_announcement',
      '8 govee': 'turn_on turn_off set_brightness set_color set_color_temp',
      '9 hue': 'turn_on turn_off set_brightness set_color set_scene set_alert',
      '10 voicemeeter': 'toggle_mute set_mute set_gain toggle_solo toggle_strip_routing stripMuteState stripGainState set_bus_gain toggle_bus_mute set_eq busGainState busMuteState set_param',
      '11 elite':
        'isFlightAssistOn isLandingGearDown isLightsOn isShieldsUp isSilentRunning isCargoScoopDeployed isHardpointsDeployed isNightVisionOn isAnalysisMode isLowFuel isOverheating isDocked isLanded isInFighter isInSRV isFSDCharging isFSDJumping isSupercruise isOnFoot isInDanger isBeingInterdicted isFuelScooping fuel_main fuel_reservoir cargo pips_sys pips_eng pips_wep fireGroup legalState bodyName context_onfoot context_fighter context_srv context_galaxy_map context_system_map context_fss context_saa context_fsd_jump context_supercruise context_docked context_ship',
      '12 eve':
        'character_name corporation_name alliance_name location_systemName location_systemId location_stationName location_stationId ship_typeName ship_typeId ship_shipName wallet_balance online_isOnline online_lastLogin online_lastLogout skills_currentSkill skills_finishDate skills_queueLength skills_skillId skills_totalSP skills_unallocatedSP fatigue_jumpFatigueExpiry fatigue_lastJumpDate mail_unreadCount set_destination open_market open_info',
      '13 git': 'status fetch pull push commit commit_all checkout create_branch merge stash stash_pop tag reset_soft branch ahead behind dirty lastCommit',
      '14 lore':
        'status stage unstage commit push sync history diff branch_create branch_switch branch_list merge reset lock_acquire lock_release lock_status login available branch dirty locks',
      '15 github': 'create_issue close_issue comment create_pr merge_pr create_branch trigger_workflow rerun_failed cancel_run ci_status ci_conclusion ci_name prs_open issues_open',
      '16 webhook': 'send_webhook',
      '17 youtube': 'send_live_chat get_live_viewers end_live_stream update_title update_category delete_chat_message timeout_user add_moderator remove_moderator insert_ad_break',
      '18 bluesky': 'post post_with_link',
      '19 reddit': 'submit_post submit_link',
      '20 jetbrains':
        'run debug stop step_over step_into step_out resume pause reset_frame update_project search_everywhere project_structure new_project terminal open_action_browser custom_action',
      '21 vscode': 'debug_start debug_run debug_step_over debug_step_into debug_step_out debug_continue debug_pause debug_stop debug_restart custom_command terminal_command',
      '22 system': 'cpu_usage mem_used_percent mem_used_mb',
      '23 discord': 'toggle_mute toggle_deafen set_mute set_deafen muted deafened',
    });
    const byIntegration = new Map<string, string[]>();
    for (const e of IntegrationCatalogue) byIntegration.set(e.integration, [...(byIntegration.get(e.integration) ?? []), e.id]);
    for (const [key, list] of byIntegration) expect(new Set(list).size, key).toBe(list.length);
    expect(new Set(IntegrationCatalogue.map((e) => e.id)).size).toBeLessThan(257);
  });

  it('keeps the telling rows as they are', () => {
    const row = (integration: string, id: string) => {
      const { application, ...rest } = IntegrationCatalogue.find((e) => e.integration === integration && e.id === id)!;
      expect(application.length).toBeGreaterThan(0);
      return rest;
    };
    const obs = { integration: 'obs', integrationLabel: 'OBS Studio', category: 'Streaming' };
    expect(row('obs', 'switch_scene')).toMatchObject({
      ...obs, id: 'switch_scene', name: 'Switch Scene', subcategory: 'Scenes', direction: 'user_triggered', kind: 'action', dataType: 'string',
    });
    expect(row('obs', 'switch_scene').description.startsWith('Immediately switches the active program scene in OBS.')).toBe(true);
    expect(row('obs', 'activeScene')).toMatchObject({
      ...obs, name: 'Active Scene', subcategory: 'Scenes', direction: 'game_authoritative', kind: 'template', templateKey: '{obs.state.activeScene}', dataType: 'string',
    });
    expect(row('obs', 'sceneItem')).toMatchObject({ ...obs, name: 'Source Visibility State', subcategory: 'Sources', direction: 'game_authoritative', kind: 'template', dataType: 'boolean' });
    expect(row('obs', 'sceneItem')).not.toHaveProperty('templateKey');
    expect(row('voicemeeter', 'toggle_mute')).toEqual({
      integration: 'voicemeeter', integrationLabel: 'VoiceMeeter', category: 'Audio', subcategory: 'Strips', id: 'toggle_mute', name: 'Toggle Strip Mute',
      description: 'Toggles the mute state of a VoiceMeeter input strip by index.', direction: 'bidirectional', kind: 'action', dataType: 'boolean',
    });
    expect(row('hue', 'turn_on')).toEqual({
      integration: 'hue', integrationLabel: 'Philips Hue', category: 'Smart Home', subcategory: 'Power', id: 'turn_on', name: 'Turn On',
      description: 'Powers on a Philips Hue light or group via the local bridge API.', direction: 'user_triggered', kind: 'action', dataType: 'boolean', status: 'coming_soon',
    });
    expect(row('system', 'cpu_usage')).toEqual({
      integration: 'system', integrationLabel: 'System Monitor', category: 'Automation', subcategory: 'Host Metrics', id: 'cpu_usage', name: 'CPU Usage',
      description: 'Live host CPU utilisation as a 0-100 percentage, refreshed every 5 seconds.', direction: 'game_authoritative', kind: 'template',
      templateKey: '{system.state.cpu.usage}', dataType: 'number',
    });
  });

  it('marks every entry of Philips Hue, YouTube, Bluesky and Reddit as coming soon, and nothing else', () => {
    const pending = firstUse(IntegrationCatalogue.filter((e) => e.status === 'coming_soon').map((e) => e.integration));
    expect(pending).toEqual(['hue', 'youtube', 'bluesky', 'reddit']);
    for (const key of pending) expect(IntegrationCatalogue.filter((e) => e.integration === key).every((e) => e.status === 'coming_soon'), key).toBe(true);
    expect(IntegrationCatalogue.filter((e) => e.status !== undefined && e.status !== 'coming_soon')).toEqual([]);
  });

  it('sets the direction by kind: templates are reported, actions set by the user, the five two-way ones being VoiceMeeter toggles', () => {
    expect(IntegrationCatalogue.filter((e) => e.kind === 'template' && e.direction !== 'game_authoritative')).toEqual([]);
    expect(IntegrationCatalogue.filter((e) => e.kind === 'action' && e.direction === 'game_authoritative')).toEqual([]);
    const twoWay = IntegrationCatalogue.filter((e) => e.direction === 'bidirectional');
    expect(twoWay.map((e) => `${e.integration}/${e.id}`)).toEqual([
      'voicemeeter/toggle_mute', 'voicemeeter/toggle_solo', 'voicemeeter/toggle_strip_routing', 'voicemeeter/toggle_bus_mute', 'voicemeeter/set_eq',
    ]);
    expect(twoWay.every((e) => e.dataType === 'boolean' && e.name.startsWith('Toggle '))).toBe(true);
  });

  it('gives template keys only to templates, each a dotted path in braces', () => {
    expect(IntegrationCatalogue.filter((e) => e.kind === 'action' && e.templateKey !== undefined)).toEqual([]);
    const malformed = IntegrationCatalogue.filter((e) => e.templateKey !== undefined && !/^\{[A-Za-z]+(\.[A-Za-z]+)+\}$/.test(e.templateKey));
    expect(malformed.map((e) => e.templateKey)).toEqual([]);
    const keys = IntegrationCatalogue.flatMap((e) => (e.templateKey ? [e.templateKey] : []));
    expect(new Set(keys).size).toBe(keys.length);
  });

  it('names the same live values as the label editor offers, for every source it knows', () => {
    const offered = Object.entries(PARAMETER_CATALOGUE).flatMap(([source, paths]) => paths.map((p) => `{${source}.${p}}`));
    const known = new Set(Object.keys(PARAMETER_CATALOGUE));
    const catalogued = IntegrationCatalogue.flatMap((e) => (e.templateKey && known.has(e.templateKey.slice(1).split('.')[0]) ? [e.templateKey] : []));
    expect([...catalogued].sort()).toEqual([...offered].sort());
  });

  it('gives every entry a name and texts, and a short form that ends at a real sentence end', () => {
    const blank = IntegrationCatalogue.filter((e) => !e.name.trim() || !e.description.trim() || !e.application.trim() || !e.subcategory.trim());
    expect(blank).toEqual([]);
    // The short form stops at the first full stop: one inside "e.g." or "v1.2" would cut a sentence in half.
    const cut = IntegrationCatalogue.filter((e) => {
      const stop = e.description.indexOf('.');
      return stop >= 0 && stop < e.description.length - 1 && e.description[stop + 1] !== ' ';
    });
    expect(cut.map((e) => `${e.integration}/${e.id}: ${e.description}`)).toEqual([]);
  });
});
