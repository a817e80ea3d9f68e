/* A bare system tray for test displays: takes the tray selection, docks every
 * icon that asks (XEmbed system tray protocol) side by side in its own window
 * at the top left of the screen, and prints "docked <id>" for each. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

#define ICON 24

/* An icon may go away before it is docked; that is no reason to stop. */
static int failed = 0;
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  failed = 1;
  return 0;
}

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  int screen = DefaultScreen(d);
  Window root = RootWindow(d, screen);
  XSetWindowAttributes attrs;
  attrs.override_redirect = True;
  attrs.background_pixel = WhitePixel(d, screen);
  Window tray = XCreateWindow(d, root, 0, 0, ICON * 4, ICON, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel, &attrs);
  XSelectInput(d, tray, SubstructureNotifyMask | StructureNotifyMask);
  XMapRaised(d, tray);

  char name[64];
  snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
  Atom selection = XInternAtom(d, name, False);
  Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
  Atom manager = XInternAtom(d, "MANAGER", False);
  Atom orientation = XInternAtom(d, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  long horizontal = 0;
  XChangeProperty(d, tray, orientation, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&horizontal, 1);
  XSetSelectionOwner(d, selection, tray, CurrentTime);
  if (XGetSelectionOwner(d, selection) != tray) {
    fprintf(stderr, "another tray owns %s\n", name);
    return 1;
  }
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = root;
  ev.xclient.message_type = manager;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = CurrentTime;
  ev.xclient.data.l[1] = (long)selection;
  ev.xclient.data.l[2] = (long)tray;
  XSendEvent(d, root, False, StructureNotifyMask, &ev);
  XFlush(d);
  printf("tray ready\n");
  fflush(stdout);

  int docked = 0;
  for (;;) {
    XNextEvent(d, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 0) {
      Window icon = (Window)ev.xclient.data.l[2];
      failed = 0;
      XReparentWindow(d, icon, tray, docked * ICON, 0);
      XResizeWindow(d, icon, ICON, ICON);
      XMapRaised(d, icon);
      XSync(d, False);
      if (failed) continue;
      ++docked;
      printf("docked 0x%lx\n", (unsigned long)icon);
      fflush(stdout);
    }
  }
}
