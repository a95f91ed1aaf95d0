/* Moves the wall clock of one process (and of nothing else) by ZZ_CLOCK_SHIFT_SECONDS, loaded
 * with LD_PRELOAD: clock_gettime of the real-time clocks, gettimeofday and time read that many
 * seconds later (earlier when negative). The monotonic clocks are left alone, so frame pacing
 * and time-outs run as usual. Tests start the game and an NTP server under it, to play a device
 * whose clock is wrong or a server whose time has moved on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static long long Shift(void) {
  static volatile int read = 0;
  static long long shift = 0;
  if (!read) {
    const char* text = getenv("ZZ_CLOCK_SHIFT_SECONDS");
    shift = text ? atoll(text) : 0;
    read = 1;
  }
  return shift;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*) = NULL;
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  const int result = real(id, ts);
  if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec += Shift();
  return result;
}

int gettimeofday(struct timeval* tv, void* tz) {
  static int (*real)(struct timeval*, void*) = NULL;
  if (!real) real = (int (*)(struct timeval*, void*))dlsym(RTLD_NEXT, "gettimeofday");
  const int result = real(tv, tz);
  if (result == 0) tv->tv_sec += Shift();
  return result;
}

time_t time(time_t* out) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}
