export interface Repo {
  id: string;
  label: string;
  path: string;
  githubSlug?: string;
  [key: string]: unknown;
}
