// Test-only preload library: the listing of one folder breaks off, as it does on a failing card.
// NORVA_TEST_BROKEN_LISTING names the folder; a stream opened on it gives its first three entries,
// then readdir fails with EIO. Every other folder lists as usual.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

enum { kEntriesBeforeTheBreak = 3, kStreams = 64 };

static pthread_mutex_t streams_mutex = PTHREAD_MUTEX_INITIALIZER;
static DIR* streams[kStreams];
static int given[kStreams];

static void* real(const char* name) { return dlsym(RTLD_NEXT, name); }

// True when this read on the stream is past the break; counts the entry otherwise.
static int broken(DIR* dir) {
  int past = 0;
  pthread_mutex_lock(&streams_mutex);
  for (int i = 0; i < kStreams; ++i) {
    if (streams[i] != dir) continue;
    past = given[i] >= kEntriesBeforeTheBreak;
    if (!past) ++given[i];
    break;
  }
  pthread_mutex_unlock(&streams_mutex);
  return past;
}

DIR* opendir(const char* name) {
  DIR* (*open)(const char*) = (DIR* (*)(const char*))real("opendir");
  DIR* dir = open(name);
  const char* wanted = getenv("NORVA_TEST_BROKEN_LISTING");
  if (dir == NULL || wanted == NULL || strcmp(name, wanted) != 0) return dir;
  pthread_mutex_lock(&streams_mutex);
  for (int i = 0; i < kStreams; ++i) {
    if (streams[i] != NULL) continue;
    streams[i] = dir;
    given[i] = 0;
    break;
  }
  pthread_mutex_unlock(&streams_mutex);
  return dir;
}

struct dirent* readdir(DIR* dir) {
  if (broken(dir)) {
    errno = EIO;
    return NULL;
  }
  return ((struct dirent * (*)(DIR*)) real("readdir"))(dir);
}

struct dirent64* readdir64(DIR* dir) {
  if (broken(dir)) {
    errno = EIO;
    return NULL;
  }
  return ((struct dirent64 * (*)(DIR*)) real("readdir64"))(dir);
}

int closedir(DIR* dir) {
  pthread_mutex_lock(&streams_mutex);
  for (int i = 0; i < kStreams; ++i) {
    if (streams[i] == dir) streams[i] = NULL;
  }
  pthread_mutex_unlock(&streams_mutex);
  return ((int (*)(DIR*))real("closedir"))(dir);
}
