/* libbrennic's one addition to the fourteen operations of orvex_items.h: the
 * program that runs the item server gives the library its message boxes, the
 * delivery of notifications to its window and its quit request, so that the
 * library shows and sends nothing by itself. */
#ifndef ORVEX_BRENNIC_H
#define ORVEX_BRENNIC_H

#include "exchange/common/orvex_items.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BrennicHost {
  void* context;
  /* A modal message box owned by window; style is a Windows button set and icon
   * (0x10 stop, 0x40 information); answers the button pressed. */
  int (*message_box)(void* context, OrvexWindow owner, const char* text, const char* caption,
                     unsigned style);
  /* Delivers WM_ITEMNAMES or WM_ITEMPOKE to window synchronously. */
  int64_t (*send_message)(void* context, OrvexWindow window, uint32_t message, int64_t wparam,
                          int64_t lparam);
  /* Asks the application to end once control is back in its event loop. */
  void (*post_quit)(void* context);
} BrennicHost;

/* Copies *host (null: the defaults, which print boxes on standard error, deliver
 * nothing and quit the Qt application). */
void brennic_set_host(const BrennicHost* host);

/* Test seam: makes the next platform step of the given kind fail as the
 * platform would fail it, so that the library's answer to it can be seen.
 * The fault is used up by the step it makes fail. */
enum {
  BRENNIC_FAULT_NONE = 0,
  BRENNIC_FAULT_CALLBACK = 1, /* the next start cannot set up its bus object */
  BRENNIC_FAULT_BUS = 2,      /* the next start finds no session bus */
  BRENNIC_FAULT_SEND = 3      /* the bus refuses the next answer or advise */
};
void brennic_inject_fault(int fault);

#ifdef __cplusplus
}
#endif

#endif
