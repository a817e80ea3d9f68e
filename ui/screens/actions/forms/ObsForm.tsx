// OBS Studio's commands. Scene, input, source, profile and transition names
// come from the lists the settings store learnt on connecting; while a list is
// empty its field takes free text.
import { useId } from 'react';
import { audioInputs, inputsOf, namesOf, OBS_COMMANDS, OBS_DEFAULT_COMMAND, sourcesOf, volumePctOf } from '../../../core/actions/obs';
import { IntegrationPanel } from '../IntegrationPanel';
import { Field, Hint } from './formParts';
import type { ActionFormProps } from './formProps';
import { OptionOrTextInput } from './OptionOrTextInput';

const PANEL_COMMANDS = OBS_COMMANDS.map((c) => ({
  ...c,
  note: Object.keys(c.defaults).length === 0 ? 'No configuration required' : undefined,
}));

export function ObsForm({ config, onChange, context }: ActionFormProps) {
  const uid = useId();
  const scenes = namesOf(context.lists.obsScenes);
  const inputs = inputsOf(context.lists.obsInputs);
  const report = (changes: Record<string, unknown>) => onChange(changes);

  const sceneField = (changes: (scene: string) => Record<string, unknown>) => (
    <Field label="Scene" htmlFor={`${uid}-obs-scene`}>
      <OptionOrTextInput id={`${uid}-obs-scene`} value={config.sceneName} options={scenes} placeholder='e.g. "Gaming"' onChange={(scene) => report(changes(scene))} />
    </Field>
  );

  const inputField = (noteAudioOnly: boolean) => {
    const offered = audioInputs(inputs);
    return (
      <Field
        label={
          <>
            Input{noteAudioOnly && offered.audioOnly && <span className="ml-1 text-[10px] text-gray-500">(audio only)</span>}
          </>
        }
        htmlFor={`${uid}-obs-input`}
      >
        <OptionOrTextInput
          id={`${uid}-obs-input`}
          value={config.inputName}
          options={offered.inputs}
          valueKey="inputName"
          labelKey="inputName"
          placeholder='e.g. "Mic/Aux"'
          onChange={(inputName) => report({ inputName })}
        />
      </Field>
    );
  };

  const fields = (command: string) => {
    switch (command) {
      case 'switch_scene':
        return sceneField((sceneName) => ({ sceneName }));
      case 'set_scene_transition':
        return (
          <Field label="Transition" htmlFor={`${uid}-obs-transition`}>
            <OptionOrTextInput
              id={`${uid}-obs-transition`}
              value={config.transitionName}
              options={namesOf(context.lists.obsTransitions)}
              placeholder='e.g. "Fade", "Cut"'
              onChange={(transitionName) => report({ transitionName })}
            />
          </Field>
        );
      case 'toggle_source': {
        const scene = typeof config.sceneName === 'string' ? config.sceneName : '';
        const sources = sourcesOf(context.lists.obsSceneSources, scene);
        return (
          <>
            {sceneField((sceneName) => ({ sceneName, sourceName: '' }))}
            <Field label="Source" htmlFor={`${uid}-obs-source`}>
              <OptionOrTextInput
                id={`${uid}-obs-source`}
                value={config.sourceName}
                options={sources}
                valueKey="sourceName"
                labelKey="sourceName"
                placeholder='e.g. "Webcam"'
                onChange={(sourceName) => report({ sourceName })}
              />
              {scene !== '' && sources.length === 0 && scenes.length > 0 && <Hint>No sources found — type manually</Hint>}
            </Field>
          </>
        );
      }
      case 'toggle_mute':
        return inputField(true);
      case 'set_input_volume': {
        const volume = volumePctOf(config);
        return (
          <>
            {inputField(false)}
            <Field label={`Volume — ${volume}%`} htmlFor={`${uid}-obs-volume`}>
              <input
                id={`${uid}-obs-volume`}
                type="range"
                min={0}
                max={100}
                step={1}
                value={volume}
                onChange={(e) => report({ volumePct: Number(e.target.value) })}
                className="accent-accent"
              />
              <div className="flex justify-between text-[10px] text-gray-500" aria-hidden="true">
                <span>0%</span>
                <span>50%</span>
                <span>100%</span>
              </div>
            </Field>
          </>
        );
      }
      case 'switch_profile':
        return (
          <Field label="Profile" htmlFor={`${uid}-obs-profile`}>
            <OptionOrTextInput
              id={`${uid}-obs-profile`}
              value={config.profileName}
              options={namesOf(context.lists.obsProfiles)}
              placeholder='e.g. "Gaming", "Podcast"'
              onChange={(profileName) => report({ profileName })}
            />
          </Field>
        );
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="obs_action"
      name="OBS"
      context={context}
      config={config}
      onChange={onChange}
      commandField="obsCommand"
      defaultCommand={OBS_DEFAULT_COMMAND}
      commands={PANEL_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
