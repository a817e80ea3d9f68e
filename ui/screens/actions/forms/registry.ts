// The action forms the dispatcher draws, by type. Each form's issue adds its
// entry here; a type without one shows that its settings are not available yet.
import type { ComponentType } from 'react';
import type { ActionType } from '../../../core/actions/catalog';
import type { ActionFormProps } from './formProps';

export const ACTION_FORMS: Readonly<Partial<Record<ActionType, ComponentType<ActionFormProps>>>> = {};
