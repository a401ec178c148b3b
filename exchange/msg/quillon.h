/* libquillon's window-message layer: what a client program needs besides the
 * fourteen operations of orvex_items.h to receive WM_ITEMVALUE and WM_ITEMCLOSE.
 *
 * A window handle names a process endpoint (a SOCK_SEQPACKET socket in a private
 * folder of $XDG_RUNTIME_DIR) and a window inside it. qln_send_message delivers
 * synchronously: it returns after the target window's procedure has returned, and
 * while it waits it keeps serving messages sent to this process, so two programs
 * that send to each other at the same moment never deadlock. All calls belong to
 * one thread of the program, as windows do. */
#ifndef ORVEX_QUILLON_H
#define ORVEX_QUILLON_H

#include "exchange/common/orvex_items.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A window's procedure: called for every message sent to the window; its result
 * goes back to the sender. */
typedef int64_t (*QlnWindowProc)(void* context, OrvexWindow window, uint32_t message,
                                 int64_t wparam, int64_t lparam);

/* Opens this process's endpoint (done by qln_create_window when needed). 1 on
 * success, 0 when the endpoint cannot be made. */
int qln_open(void);
/* Closes the endpoint and destroys every window of the process. */
void qln_close(void);
/* A descriptor that becomes readable when messages wait to be served (for poll or
 * an event loop's socket notifier); -1 when the endpoint is not open. */
int qln_fd(void);
/* Serves waiting messages: waits up to timeout_ms for the first (0: no wait, -1:
 * forever) and then serves what has arrived, at most a bounded batch so that a
 * flooding sender cannot starve the caller. Answers the number served, -1 when the
 * endpoint is not open. */
int qln_dispatch(int timeout_ms);

/* A new window of this process; 0 on failure. */
OrvexWindow qln_create_window(QlnWindowProc proc, void* context);
void qln_destroy_window(OrvexWindow window);

/* Sends a message and waits for the target's answer. 1 when the target window
 * processed it (its result in *result, which may be null), 0 when it could not be
 * delivered: target 0, a process or window that does not exist or died, or no
 * answer within the timeout (a peer that stopped answering is then skipped at
 * once until it has answered again). */
int qln_send_message(OrvexWindow target, uint32_t message, int64_t wparam, int64_t lparam,
                     int64_t* result);
/* The answer timeout of qln_send_message in milliseconds (default 2000). */
void qln_set_send_timeout(int milliseconds);

/* The server target of the shared item table while its process runs, else 0:
 * a client can tell whether its names and pokes reach a server. */
OrvexWindow qln_server_window(void);
/* 0 when this process can use the shared item table; 1 when the object under
 * the table's name is not this user's own (another owner, or a mode that lets
 * others in), with a text naming the object in buffer (size bytes, Spanish). INITSERVERMME
 * then fails and clients work on a table of their process alone. */
int qln_table_problem(char* buffer, int size);
/* How long an operation waits for the table's lock (default 1000 ms), and
 * whether the last one of this process gave up because another process held
 * it (one stopped in a debugger, say): the operation then failed. */
void qln_set_lock_timeout(int milliseconds);
int qln_table_busy(void);

/* The conversions of orvex_items.h, for clients without their own. */
Real6 orvex_real6_from_double(double value);
double orvex_real6_to_double(Real6 value);

#ifdef __cplusplus
}
#endif

#endif
