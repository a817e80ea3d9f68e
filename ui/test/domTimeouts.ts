// Beside the shell's tests a file read or a first render can take seconds: what a
// test waits for on the page gets that long before it counts as missing.
import { configure } from '@testing-library/react';

configure({ asyncUtilTimeout: 5000 });
