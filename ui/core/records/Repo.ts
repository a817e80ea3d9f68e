export type { Repo } from '../../../protocol';
