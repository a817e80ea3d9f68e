// The game integrations' capabilities: Elite Dangerous, read from the game's
// journal and status files, and EVE Online, read through the game's web API.
import { action, template, type CapabilityDataType, type CapabilityDraft, type RunSpec } from '../capability';

// A ship or suit status flag of Elite Dangerous, under "{elite.state.<id>}".
const flag = (id: string, name: string, description: string, application: string): CapabilityDraft =>
  template(id, name, 'boolean', `{elite.state.${id}}`, description, application);

// What the game is focused on; the state binding picker builds the path of these.
const context = (id: string, name: string, description: string, application: string): CapabilityDraft =>
  template(id, name, 'boolean', null, description, application);

export const elite: RunSpec = {
  integration: 'elite',
  category: 'Gaming',
  sections: [
    [
      'State',
      [
        flag(
          'isFlightAssistOn',
          'Flight Assist On',
          'True while flight assist is engaged. It turns false the moment you switch to flight assist off.',
          'Bind the flight assist key on your deck to this state so it shows clearly when you are flying without assist.',
        ),
        flag(
          'isLandingGearDown',
          'Landing Gear Down',
          'True while the landing gear is deployed.',
          'Make your landing gear button glow while the gear is down, so you never boost into a station with it out.',
        ),
        flag(
          'isLightsOn',
          'Lights On',
          'True while the ship or SRV lights are switched on.',
          'Give the lights button a lit look that follows the real lights, even when you toggled them from the keyboard.',
        ),
        flag(
          'isShieldsUp',
          'Shields Up',
          'True while the ship shields are up, false while they are down or rebooting.',
          'A red warning button that shows the moment your shields collapse in combat.',
        ),
        flag(
          'isSilentRunning',
          'Silent Running',
          'True while silent running is active and heat is not being vented.',
          'Bind the silent running key to this flag so you do not forget it is on while your ship heats up.',
        ),
        flag(
          'isCargoScoopDeployed',
          'Cargo Scoop Deployed',
          'True while the cargo scoop is open.',
          'See at a glance that the scoop is still open before you try to jump.',
        ),
        flag(
          'isHardpointsDeployed',
          'Hardpoints Deployed',
          'True while weapons or scanning hardpoints are deployed.',
          'Let your hardpoints button show whether you are ready to fire or scan.',
        ),
        flag(
          'isNightVisionOn',
          'Night Vision On',
          'True while night vision is active.',
          'A clear on or off light for night vision on the ground and in dark rings.',
        ),
        flag(
          'isAnalysisMode',
          'Analysis Mode',
          'True while the cockpit is in analysis mode rather than combat mode.',
          'Switch your deck to an exploration page when analysis mode is on, and back to combat when it is off.',
        ),
        flag(
          'isLowFuel',
          'Low Fuel',
          'True when the fuel level has dropped below a quarter of the tank.',
          'A flashing warning on your deck that it is time to find a scoopable star.',
        ),
        flag(
          'isOverheating',
          'Overheating',
          'True while the ship is above its safe heat level.',
          'Bind a heat sink button to this flag so it lights up exactly when you need it.',
        ),
        flag(
          'isDocked',
          'Docked',
          'True while the ship is docked at a station or carrier.',
          'Show station services buttons only while you are docked, using a page per situation.',
        ),
        flag(
          'isLanded',
          'Landed',
          'True while the ship has touched down on a planet surface.',
          'Light up your "deploy SRV" button once the ship has landed.',
        ),
        flag(
          'isInFighter',
          'In Fighter',
          'True while you are flying a ship-launched fighter.',
          'Change the labels of your orders buttons while you fly the fighter yourself.',
        ),
        flag(
          'isInSRV',
          'In SRV',
          'True while you are driving the surface recon vehicle.',
          'Swap a page to SRV controls, such as turret mode and handbrake, while you drive.',
        ),
        flag(
          'isFSDCharging',
          'FSD Charging',
          'True while the frame shift drive is charging for a jump or supercruise.',
          'A visual countdown cue: the jump button glows while the drive spools up.',
        ),
        flag(
          'isFSDJumping',
          'FSD Jumping',
          'True during a hyperspace jump.',
          'Dim the deck or show a "jumping" look while you travel between systems.',
        ),
        flag(
          'isSupercruise',
          'Supercruise',
          'True while the ship is in supercruise.',
          'Show a supercruise look on your throttle buttons while you travel inside a system.',
        ),
        flag(
          'isOnFoot',
          'On Foot',
          'True while you walk as your commander outside any vehicle.',
          'Switch your deck to suit tools and weapons whenever you step out.',
        ),
        flag(
          'isInDanger',
          'In Danger',
          'True while the game considers you in danger, such as under attack or in a hostile zone.',
          'A red alert button that tells you to pay attention, even with your eyes on a second screen.',
        ),
        flag(
          'isBeingInterdicted',
          'Being Interdicted',
          'True while another ship is trying to pull you out of supercruise.',
          'Flash a warning the moment an interdiction starts so you can fight the tether or submit.',
        ),
        flag(
          'isFuelScooping',
          'Fuel Scooping',
          'True while the fuel scoop is collecting fuel from a star.',
          'Show a scooping look so you know when to throttle away from the star.',
        ),
      ],
    ],
    [
      'Telemetry',
      [
        template(
          'fuel_main',
          'Main Fuel',
          'number',
          '{elite.fuel.main}',
          'The fuel in the main tank, in tonnes.',
          'Put `{elite.fuel.main} t` on a button to read your fuel on every jump.',
        ),
        template(
          'fuel_reservoir',
          'Fuel Reservoir',
          'number',
          '{elite.fuel.reservoir}',
          'The fuel in the reservoir that feeds the power plant, in tonnes.',
          'Show `{elite.fuel.reservoir}` next to the main tank for a full picture of your fuel.',
        ),
        template(
          'cargo',
          'Cargo',
          'number',
          '{elite.cargo}',
          'The number of tonnes of cargo aboard.',
          'Use `{elite.cargo} t` on a trading page to see how full your hold is.',
        ),
        template(
          'pips_sys',
          'System Pips',
          'number',
          '{elite.pips.sys}',
          'Power distributor pips in systems, in half pips from 0 to 8.',
          'Label your "pips to systems" button with `{elite.pips.sys}` to see the balance you set.',
        ),
        template(
          'pips_eng',
          'Engine Pips',
          'number',
          '{elite.pips.eng}',
          'Power distributor pips in engines, in half pips from 0 to 8.',
          'Label your "pips to engines" button with `{elite.pips.eng}`.',
        ),
        template(
          'pips_wep',
          'Weapon Pips',
          'number',
          '{elite.pips.wep}',
          'Power distributor pips in weapons, in half pips from 0 to 8.',
          'Label your "pips to weapons" button with `{elite.pips.wep}`.',
        ),
        template(
          'fireGroup',
          'Fire Group',
          'number',
          '{elite.fireGroup}',
          'The number of the selected fire group, counted from 0.',
          'Show the active fire group on the button that cycles through them.',
        ),
        template(
          'legalState',
          'Legal State',
          'string',
          '{elite.legalState}',
          'Your legal state in the current system, such as "Clean", "Wanted" or "Hostile".',
          'Put `{elite.legalState}` on a status button before you fly into a station.',
        ),
        template(
          'bodyName',
          'Body Name',
          'string',
          '{elite.bodyName}',
          'The name of the planet, moon or station you are near or on.',
          'Show `{elite.bodyName}` on an exploration page to know where you are without opening the map.',
        ),
      ],
    ],
    [
      'Context',
      [
        context(
          'context_onfoot',
          'On Foot Context',
          'True while the game is in the on-foot context.',
          'Switch your deck to an on-foot page whenever you leave your ship.',
        ),
        context(
          'context_fighter',
          'Fighter Context',
          'True while you control a ship-launched fighter.',
          'Bring up fighter orders when you take the controls of a fighter.',
        ),
        context(
          'context_srv',
          'SRV Context',
          'True while you drive the SRV.',
          'Show SRV controls while you drive on a planet surface.',
        ),
        context(
          'context_galaxy_map',
          'Galaxy Map Context',
          'True while the galaxy map is open.',
          'Show route plotting and filter buttons while the galaxy map is open.',
        ),
        context(
          'context_system_map',
          'System Map Context',
          'True while the system map is open.',
          'Show system map tools only while you look at the system map.',
        ),
        context(
          'context_fss',
          'FSS Context',
          'True while the full spectrum system scanner is in use.',
          'Bring up scanner zoom and tuning buttons during an FSS scan.',
        ),
        context(
          'context_saa',
          'Surface Scanner Context',
          'True while the detailed surface scanner is in use.',
          'Show probe launching buttons while you map a planet.',
        ),
        context(
          'context_fsd_jump',
          'FSD Jump Context',
          'True while a hyperspace jump is under way.',
          'Show a quiet page during jumps, without controls you cannot use anyway.',
        ),
        context(
          'context_supercruise',
          'Supercruise Context',
          'True while you travel in supercruise.',
          'Show supercruise assist and route buttons while you travel inside a system.',
        ),
        context(
          'context_docked',
          'Docked Context',
          'True while the ship is docked.',
          'Open your station services page automatically when you dock.',
        ),
        context(
          'context_ship',
          'Ship Context',
          'True while you fly your ship in normal space.',
          'Return to your main flight page whenever you are back at the helm.',
        ),
      ],
    ],
  ],
};

// A value EVE Online reports through the game's web API, under "{eve.state.<path>}".
const eveValue = (id: string, name: string, dataType: CapabilityDataType, path: string, description: string, application: string): CapabilityDraft =>
  template(id, name, dataType, `{eve.state.${path}}`, description, application);

export const eve: RunSpec = {
  integration: 'eve',
  category: 'Gaming',
  sections: [
    [
      'Character',
      [
        eveValue(
          'character_name',
          'Character Name',
          'string',
          'characterName',
          'The name of the signed-in character.',
          'Put `{eve.state.characterName}` on a header button when you fly more than one character.',
        ),
        eveValue(
          'corporation_name',
          'Corporation Name',
          'string',
          'corporationName',
          'The name of the corporation the character belongs to.',
          'Show `{eve.state.corporationName}` next to the character name for a quick identity check.',
        ),
        eveValue(
          'alliance_name',
          'Alliance Name',
          'string',
          'allianceName',
          'The name of the alliance of the character\'s corporation, empty when there is none.',
          'Useful on a fleet page to confirm which alliance the active character flies for.',
        ),
      ],
    ],
    [
      'Location',
      [
        eveValue(
          'location_systemName',
          'Solar System',
          'string',
          'location.systemName',
          'The name of the solar system the character is in.',
          'Show `{eve.state.location.systemName}` on a button to always know where you are.',
        ),
        eveValue(
          'location_systemId',
          'Solar System ID',
          'number',
          'location.systemId',
          'The numeric id of the current solar system.',
          'Handy for webhooks and tools that take system ids rather than names.',
        ),
        eveValue(
          'location_stationName',
          'Station Name',
          'string',
          'location.stationName',
          'The name of the station the character is docked at, empty in space.',
          'Show where you are docked on a trading page.',
        ),
        eveValue(
          'location_stationId',
          'Station ID',
          'number',
          'location.stationId',
          'The numeric id of the station the character is docked at.',
          'Pass the station id on to other tools from a webhook button.',
        ),
      ],
    ],
    [
      'Ship',
      [
        eveValue(
          'ship_typeName',
          'Ship Type',
          'string',
          'ship.typeName',
          'The type of ship the character is flying, such as "Rifter".',
          'Label a status button with `{eve.state.ship.typeName}` to confirm which hull you undocked in.',
        ),
        eveValue(
          'ship_typeId',
          'Ship Type ID',
          'number',
          'ship.typeId',
          'The numeric type id of the current ship.',
          'Use it with the "Open Market Details" action to look up the market of your hull.',
        ),
        eveValue(
          'ship_shipName',
          'Ship Name',
          'string',
          'ship.shipName',
          'The name you gave the current ship.',
          'Show your ship\'s name on your deck for a personal touch on stream.',
        ),
      ],
    ],
    [
      'Wallet',
      [
        eveValue(
          'wallet_balance',
          'Wallet Balance',
          'number',
          'wallet.balance',
          'The ISK balance of the character\'s wallet.',
          'Keep `{eve.state.wallet.balance} ISK` on a button to watch your income while you trade or rat.',
        ),
      ],
    ],
    [
      'Character',
      [
        eveValue(
          'online_isOnline',
          'Online',
          'boolean',
          'online.isOnline',
          'True while the character is logged in to the game.',
          'Bind a status light to it to see which of your characters is logged in.',
        ),
        eveValue(
          'online_lastLogin',
          'Last Login',
          'string',
          'online.lastLogin',
          'When the character last logged in.',
          'Show the last login on an alt\'s button to know when you last checked on it.',
        ),
        eveValue(
          'online_lastLogout',
          'Last Logout',
          'string',
          'online.lastLogout',
          'When the character last logged out.',
          'Pair it with the last login for a simple activity log.',
        ),
      ],
    ],
    [
      'Skills',
      [
        eveValue(
          'skills_currentSkill',
          'Training Skill',
          'string',
          'skillQueue.currentSkill',
          'The skill at the head of the training queue.',
          'Show `{eve.state.skillQueue.currentSkill}` so you always know what is training.',
        ),
        eveValue(
          'skills_finishDate',
          'Training Finishes',
          'string',
          'skillQueue.finishDate',
          'When the skill at the head of the queue finishes training.',
          'Put the finish date next to the skill name to plan your next login.',
        ),
        eveValue(
          'skills_queueLength',
          'Queue Length',
          'number',
          'skillQueue.queueLength',
          'How many skills are in the training queue.',
          'A warning look when `{eve.state.skillQueue.queueLength}` reaches 0 reminds you to queue more skills.',
        ),
        eveValue(
          'skills_skillId',
          'Training Skill ID',
          'number',
          'skillQueue.skillId',
          'The numeric id of the skill in training.',
          'Pass it on to tools that look skills up by id.',
        ),
        eveValue(
          'skills_totalSP',
          'Total Skill Points',
          'number',
          'skills.totalSP',
          'The total skill points of the character.',
          'Track your progress over time on a stats page.',
        ),
        eveValue(
          'skills_unallocatedSP',
          'Unallocated Skill Points',
          'number',
          'skills.unallocatedSP',
          'Skill points that have not been assigned to any skill yet.',
          'A reminder on your deck that you still have points to spend.',
        ),
      ],
    ],
    [
      'Character',
      [
        eveValue(
          'fatigue_jumpFatigueExpiry',
          'Jump Fatigue Expiry',
          'string',
          'fatigue.jumpFatigueExpiry',
          'When the character\'s jump fatigue wears off.',
          'Capital pilots can see at a glance when they can jump again without penalties.',
        ),
        eveValue(
          'fatigue_lastJumpDate',
          'Last Jump',
          'string',
          'fatigue.lastJumpDate',
          'When the character last made a jump drive jump.',
          'Show it beside the fatigue expiry for planning capital moves.',
        ),
      ],
    ],
    [
      'Mail',
      [
        eveValue(
          'mail_unreadCount',
          'Unread Mail',
          'number',
          'mail.unreadCount',
          'The number of unread in-game mails.',
          'Light up a mail button when `{eve.state.mail.unreadCount}` is above 0.',
        ),
      ],
    ],
    [
      'Actions',
      [
        action(
          'set_destination',
          'Set Autopilot Destination',
          'number',
          'Sets the autopilot destination in the game client to a system or station id.',
          'Keep buttons for your home system and your favourite trade hub so the route is one press away.',
        ),
        action(
          'open_market',
          'Open Market Details',
          'number',
          'Opens the market details window in the game client for an item type id.',
          'Check the price of the ammunition or modules you buy most often with one press.',
        ),
        action(
          'open_info',
          'Open Info Window',
          'number',
          'Opens the info window in the game client for any character, corporation, alliance or system id.',
          'Look up a rival corporation or your destination system straight from the deck.',
        ),
      ],
    ],
  ],
};
