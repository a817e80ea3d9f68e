/** The version of the first-run tour's content; a user who saw an older one sees it again. */
export const ONBOARDING_VERSION = 2;
