/* The item-exchange contract shared by the two item libraries, libbrennic (items
 * on the D-Bus session bus) and libquillon (a table shared in memory plus window
 * messages), and by the programs that use them: the value format, the item
 * records, the fourteen operations with their ordinals and the four notification
 * messages. Plain C, so that any client program can include it.
 *
 * Both libraries export the same fourteen operations; the exported name is the
 * stem followed by the mechanism: ADDNAMEITEM is ADDNAMEITEMDDE in libbrennic and
 * ADDNAMEITEMMME in libquillon. Results are booleans (non-zero = done) unless
 * stated; indexes are 1-based 16-bit signed integers. */
#ifndef ORVEX_ITEMS_H
#define ORVEX_ITEMS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A window: the process endpoint in the high 32 bits (its process id), the
 * window inside that process in the low 32 bits. 0 is no window. */
typedef uint64_t OrvexWindow;

/* A 6-byte real, little-endian: byte 0 the exponent biased by 129 (0 means the
 * value 0), a 39-bit fraction in bytes 1 to 5 (least significant first) and the
 * sign in bit 7 of byte 5. Value = (-1)^s * (1 + f / 2^39) * 2^(e - 129). */
typedef struct Real6 {
  unsigned char bytes[6];
} Real6;

enum { kItemNameMax = 15, kItemSlots = 50, kItemEntrySize = 22, kRegStatusSize = 1100 };

/* One slot: the name length, 15 name bytes (only the first `length` count) and the
 * value. Exactly 22 bytes, without padding. */
typedef struct ItemEntry {
  unsigned char length;
  char name[kItemNameMax];
  Real6 value;
} ItemEntry;

/* A library's table: slots 1 to 50 are entries[0] to entries[49]; slots 1 to
 * count are in use. The targets are 0 when not set. */
typedef struct ItemTable {
  ItemEntry entries[kItemSlots];
  int16_t count;
  OrvexWindow serverTarget;
  OrvexWindow clientTarget;
} ItemTable;

/* The value that initialised slots hold, 1.0E-9, so that the first value the
 * server stores is always a change, even 0. */
#define ORVEX_ITEM_UNSET_BYTES {0x63, 0x37, 0x41, 0x5F, 0x70, 0x09}

/* Notification messages: number, wParam, lParam. */
enum {
  WM_ITEMVALUE = 3044, /* to the client: wParam = item index */
  WM_ITEMNAMES = 3045, /* to the server: names changed */
  WM_ITEMPOKE = 3046,  /* to the server: wParam = item index, lParam = value (32-bit signed) */
  WM_ITEMCLOSE = 3047  /* the other side closed */
};

/* The ordinals of the fourteen operations, the same in both libraries. Keep in
 * the order of ORVEX_ITEM_STEMS below. */
enum OrvexItemOrdinal {
  kOrdInitClient = 1,
  kOrdSetupClient = 2,
  kOrdDoneClient = 3,
  kOrdPokeClient = 4,
  kOrdInitServer = 5,
  kOrdSetupServer = 6,
  kOrdDoneServer = 7,
  kOrdItemsCount = 8,
  kOrdAddNameItem = 9,
  kOrdGetNameItem = 10,
  kOrdSetNameItem = 11,
  kOrdGetValueItem = 12,
  kOrdSetValueItem = 13,
  kOrdGetRegStatus = 14
};

/* The stem of each ordinal: ORVEX_ITEM_STEMS[ordinal - 1]. A program binds an
 * export by ordinal by looking up the stem followed by "DDE" or "MME". */
#define ORVEX_ITEM_STEMS                                                              \
  {"INITCLIENT", "SETUPCLIENT", "DONECLIENT", "POKECLIENT", "INITSERVER",          \
   "SETUPSERVER", "DONESERVER", "ITEMSCOUNT", "ADDNAMEITEM", "GETNAMEITEM",        \
   "SETNAMEITEM", "GETVALUEITEM", "SETVALUEITEM", "GETREGSTATUS"}

/* The fourteen operations of one library, declared once per suffix. */
#define ORVEX_ITEM_OPERATIONS(S)                                                      \
  int INITCLIENT##S(OrvexWindow window, int16_t w1, int16_t w2, int16_t w3,       \
                    int16_t w4, int16_t w5, int16_t w6);                          \
  int SETUPCLIENT##S(int16_t w1, int16_t w2);                                     \
  int DONECLIENT##S(void);                                                        \
  int POKECLIENT##S(const char* name, int16_t value);                             \
  int INITSERVER##S(OrvexWindow window);                                          \
  int SETUPSERVER##S(void);                                                       \
  int DONESERVER##S(void);                                                        \
  int16_t ITEMSCOUNT##S(void);                                                    \
  int ADDNAMEITEM##S(const char* name);                                           \
  int GETNAMEITEM##S(int16_t index, char* buffer); /* buffer of 16 bytes or more */ \
  int SETNAMEITEM##S(int16_t index, const char* name);                            \
  int GETVALUEITEM##S(int16_t index, Real6* value);                               \
  int SETVALUEITEM##S(int16_t index, Real6 value);                                \
  int GETREGSTATUS##S(unsigned char* buffer); /* 1100 bytes */

ORVEX_ITEM_OPERATIONS(DDE)
ORVEX_ITEM_OPERATIONS(MME)

/* Pointer types of the five operations the main program binds. */
typedef int (*OrvexInitServerFn)(OrvexWindow);
typedef int (*OrvexDoneServerFn)(void);
typedef int16_t (*OrvexItemsCountFn)(void);
typedef int (*OrvexGetNameItemFn)(int16_t, char*);
typedef int (*OrvexSetValueItemFn)(int16_t, Real6);

/* Value conversions for client programs, exported by libquillon. They round to
 * the nearest representable value; magnitudes beyond the format's range
 * saturate, magnitudes below it and NaN give 0. */
Real6 orvex_real6_from_double(double value);
double orvex_real6_to_double(Real6 value);

#ifdef __cplusplus
}
#endif

#endif
