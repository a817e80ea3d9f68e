// The UI's entry: the stylesheet, then the root on the page's "root" element.
import '../wiring/index.css';
import { mountApp } from './mount';

mountApp();
