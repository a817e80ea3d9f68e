// ESLint looks for a file's config from the file's folder up: this lends the
// UI's config (ui/eslint.config.js, which holds the contract's rules too) to
// protocol/, which has no tooling of its own. Run from ui/: `eslint . ../protocol`.
export { default } from './ui/eslint.config.js';
