import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './core/index.css';
import { FirstPage } from './core/FirstPage';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <FirstPage />
  </StrictMode>,
);
