/* Loaded into the measured programs by startup_bench (LD_PRELOAD): says on
 * standard output how long the main thread was held after the page load
 * started, until it was back in its event loop, and which shared libraries
 * the process had loaded when the page load started. Needs nothing but libc;
 * the GLib and WebKit calls are found at run time. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double load_started_ms;
static int told;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Children of the measured program (its backend) run without the probe. */
__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }

static int back_in_loop(void* unused) {
  (void)unused;
  char line[96];
  int n = snprintf(line, sizeof line, "probe: main thread held %.1f ms after the page load started\n",
                   now_ms() - load_started_ms);
  if (n > 0) (void)!write(STDOUT_FILENO, line, (size_t)n);
  return 0; /* G_SOURCE_REMOVE */
}

/* The libraries that only a later task needs: none may be loaded yet. */
static const char* const deferred[] = {"libcurl", "libsodium", "libdbusmenu"};

struct loaded {
  int count;
  char names[256];
};

static int count_library(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  struct loaded* l = data;
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0; /* the program itself */
  ++l->count;
  const char* base = strrchr(name, '/');
  base = base ? base + 1 : name;
  for (size_t i = 0; i < sizeof deferred / sizeof *deferred; ++i)
    if (strncmp(base, deferred[i], strlen(deferred[i])) == 0 && strlen(l->names) + strlen(base) + 2 < sizeof l->names) {
      strcat(l->names, " ");
      strcat(l->names, base);
    }
  return 0;
}

static void tell_libraries(void) {
  struct loaded l = {0, ""};
  dl_iterate_phdr(count_library, &l);
  char line[384];
  int n = snprintf(line, sizeof line, "probe: %d shared libraries at the page load; deferred ones among them:%s\n",
                   l.count, l.names[0] ? l.names : " none");
  if (n > 0) (void)!write(STDOUT_FILENO, line, (size_t)n);
}

void webkit_web_view_load_uri(void* view, const char* uri) {
  void (*real)(void*, const char*) = (void (*)(void*, const char*))dlsym(RTLD_NEXT, "webkit_web_view_load_uri");
  if (!told) {
    told = 1;
    tell_libraries();
    load_started_ms = now_ms();
    /* The first source the loop dispatches once it has the thread again. */
    unsigned (*idle_add_full)(int, int (*)(void*), void*, void (*)(void*)) =
        (unsigned (*)(int, int (*)(void*), void*, void (*)(void*)))dlsym(RTLD_DEFAULT, "g_idle_add_full");
    if (idle_add_full) idle_add_full(-100 /* G_PRIORITY_HIGH */, back_in_loop, NULL, NULL);
  }
  real(view, uri);
}
