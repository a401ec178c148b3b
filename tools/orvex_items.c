/* orvex-items: follows and writes operands of a running Orvex whose item server
 * is the window-message one (libquillon).
 *
 *   orvex-items NAME...
 *   orvex-items --help
 *
 * Each NAME is an operand (E0.1, A4.0, MW10, DW5.10, T5, Z12; blanks are
 * dropped), turned into the form Orvex publishes ("E  000.1"). Every change of a
 * value is printed as "NAME = VALUE". Lines "NAME VALUE" on standard input write
 * VALUE (a 16-bit integer) into the operand, which must be one of the names
 * given. Without a running server it says "(sin servidor)" and the values
 * follow once one starts. The end of input or a signal ends the client. */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "exchange/msg/quillon.h"

static volatile sig_atomic_t stopRequested = 0;

static void OnSignal(int signo) {
  (void)signo;
  stopRequested = 1;
}

static int IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static int IsDigit(char c) { return c >= '0' && c <= '9'; }

/* Inserts count copies of c before the 1-based position pos of out. */
static void Insert(char* out, size_t cap, size_t pos, int count, char c) {
  size_t len = strlen(out);
  if (count <= 0 || pos < 1 || pos > len + 1 || len + (size_t)count >= cap) return;
  memmove(out + pos - 1 + count, out + pos - 1, len - (pos - 1) + 1);
  memset(out + pos - 1, c, (size_t)count);
}

/* The operand form of a name, as the program normalises the names of its DDE
 * items: letters padded to three places, the number to three digits, a data
 * block number to three digits; then upper case, at most 15 characters. */
static void OperandForm(const char* name, char* out, size_t cap) {
  char s[64];
  size_t L = 0;
  for (; *name && L + 1 < sizeof s; ++name)
    if (*name != ' ' && *name != '\t') s[L++] = *name;
  s[L] = '\0';
  snprintf(out, cap, "%s", s);
  if (L > 0) {
    size_t i = 1;
    while (i < L && IsLetter(s[i - 1])) ++i;
    if (i <= 4) {
      Insert(out, cap, i, (int)(4 - i), ' ');
      size_t j = i;
      while (i <= L && IsDigit(s[i - 1])) ++i;
      if (i - j < 3) {
        Insert(out, cap, 4, (int)(3 - (i - j)), '0');
        if (i <= L && (s[i - 1] == '.' || s[i - 1] == ',') && (s[0] == 'D' || s[0] == 'd') &&
            L - i < 4)
          Insert(out, cap, 8, (int)(3 - (L - i)), '0');
      }
    }
  }
  for (char* p = out; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
  if (strlen(out) > 15) out[15] = '\0';
}

static int64_t ClientWindow(void* context, OrvexWindow window, uint32_t message, int64_t wparam,
                            int64_t lparam) {
  (void)context, (void)window, (void)lparam;
  if (message == WM_ITEMVALUE) {
    char name[16];
    Real6 value;
    if (GETNAMEITEMMME((int16_t)wparam, name) && GETVALUEITEMMME((int16_t)wparam, &value)) {
      printf("%s = %.15g\n", name, orvex_real6_to_double(value));
      fflush(stdout);
    }
  } else if (message == WM_ITEMCLOSE) {
    printf("(server stopped)\n");
    fflush(stdout);
  }
  return 0;
}

/* "NAME VALUE": the last word is the value, everything before it the name. */
static void Poke(char* line) {
  line[strcspn(line, "\r\n")] = '\0';
  char* end = line + strlen(line);
  while (end > line && (end[-1] == ' ' || end[-1] == '\t')) *--end = '\0';
  char* space = strrchr(line, ' ');
  char* tab = strrchr(line, '\t');
  if (tab && (!space || tab > space)) space = tab;
  if (!*line) return;
  if (!space) {
    fprintf(stderr, "orvex-items: expected NAME VALUE\n");
    return;
  }
  *space = '\0';
  char* rest = NULL;
  errno = 0;
  const long value = strtol(space + 1, &rest, 0);
  if (errno || *rest || value < -32768 || value > 65535) {
    fprintf(stderr, "orvex-items: %s is not a 16-bit value\n", space + 1);
    return;
  }
  char name[32];
  OperandForm(line, name, sizeof name);
  if (POKECLIENTMME(name, (int16_t)value)) return;
  if (!qln_server_window())
    printf("(sin servidor) %s not written\n", name);
  else
    fprintf(stderr, "orvex-items: no item %s\n", name);
  fflush(stdout);
}

static const char kUsage[] =
    "usage: orvex-items NAME...\n"
    "Follows operands of a running Orvex whose item server is \"Servidor MME\".\n"
    "Each NAME is an operand (E0.1, A4.0, MW10, DW5.10, T5, Z12); every change of\n"
    "its value is printed as \"NAME = VALUE\". Lines \"NAME VALUE\" on standard\n"
    "input write VALUE (-32768 to 65535) into one of the operands given.\n"
    "The end of input or a signal ends the client.\n";

int main(int argc, char** argv) {
  if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) {
    fputs(kUsage, stderr);
    return 2;
  }
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, NULL);
  sigaction(SIGTERM, &sa, NULL);

  char problem[256];
  if (qln_table_problem(problem, (int)sizeof problem)) {
    fprintf(stderr, "orvex-items: the shared item table cannot be used: %s\n", problem);
    return 1;
  }
  const OrvexWindow window = qln_create_window(ClientWindow, NULL);
  if (!window) {
    fprintf(stderr, "orvex-items: cannot open a message endpoint under $XDG_RUNTIME_DIR\n");
    return 1;
  }
  INITCLIENTMME(window, 0, 0, 0, 0, 0, 0);
  for (int i = 1; i < argc; ++i) {
    char name[32];
    OperandForm(argv[i], name, sizeof name);
    if (!ADDNAMEITEMMME(name)) fprintf(stderr, "orvex-items: the table is full, %s left out\n", name);
  }
  printf("(ready)\n");
  /* Without a server the names wait in the table: the server reads them when
   * it starts, and its first push brings every value. */
  if (!qln_server_window()) printf("(sin servidor)\n");
  fflush(stdout);

  /* Standard input is read with read(), not stdio, so that no line waits in a
   * buffer that poll cannot see. */
  char line[256];
  size_t used = 0;
  int inputOpen = 1;
  while (!stopRequested && inputOpen) {
    struct pollfd fds[2] = {{qln_fd(), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) qln_dispatch(0);
    if (!fds[1].revents) continue;
    const ssize_t n = read(0, line + used, sizeof line - 1 - used);
    if (n <= 0) {
      inputOpen = 0;
      if (n == 0 && used) {
        line[used] = '\0';
        Poke(line); /* the last line without its line break */
      }
      break;
    }
    used += (size_t)n;
    char* start = line;
    char* newline;
    while ((newline = memchr(start, '\n', used - (size_t)(start - line)))) {
      *newline = '\0';
      Poke(start);
      start = newline + 1;
    }
    used -= (size_t)(start - line);
    memmove(line, start, used);
    if (used == sizeof line - 1) used = 0; /* a line too long for any command */
  }
  DONECLIENTMME();
  qln_close();
  return 0;
}
