// The top of the UI: the routed screens, each loaded when first shown.
import { Suspense } from 'react';
import { BrowserRouter, Route, Routes } from 'react-router-dom';
import { ROUTES } from './routes';

/** The routes table as routed screens; needs a router around it. */
export function AppRoutes() {
  return (
    <Suspense fallback={null}>
      <Routes>
        {ROUTES.map(({ path, screen: Screen }) => (
          <Route key={path} path={path} element={<Screen />} />
        ))}
      </Routes>
    </Suspense>
  );
}

export function AppRoot() {
  return (
    <BrowserRouter>
      <AppRoutes />
    </BrowserRouter>
  );
}
