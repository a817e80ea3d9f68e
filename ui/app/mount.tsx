// Mounting the root on the page's "root" element; when that fails the page
// still says so, in plain markup.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './AppRoot';

function renderRoot(element: HTMLElement): void {
  createRoot(element).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}

// The shell opens the page as "/index.html"; to the router that is the root path.
function atRootPath(doc: Document): void {
  const view = doc.defaultView;
  if (view?.location.pathname === '/index.html') {
    view.history.replaceState(view.history.state, '', '/' + view.location.search + view.location.hash);
  }
}

export function mountApp(doc: Document = document, render: (element: HTMLElement) => void = renderRoot): void {
  try {
    atRootPath(doc);
    const element = doc.getElementById('root');
    if (!element) throw new Error('The page has no element "root" to start in');
    render(element);
  } catch (err) {
    console.error('Error starting application:', err);
    const block = doc.createElement('div');
    block.style.color = '#ef4444';
    block.style.padding = '20px';
    block.style.fontFamily = 'sans-serif';
    const heading = doc.createElement('h1');
    heading.textContent = 'Error Starting Application';
    const message = doc.createElement('p');
    message.textContent = err instanceof Error ? err.message : String(err);
    block.append(heading, message);
    doc.body.appendChild(block);
  }
}
