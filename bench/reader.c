// The floor that fontskim's own work is measured against: the system calls a run of fontskim
// needs (open, fstat, one read, close, one write of a report's size) and nothing else, linked
// statically as fontskim is, so that the C library's start-up is the same in both.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// fontskim's largest file and one byte more, as its read asks for.
static unsigned char buffer[650001];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int file = open(argv[1], O_RDONLY);
  if (file < 0) return 1;
  struct stat status;
  if (fstat(file, &status) != 0) return 1;
  ssize_t got = read(file, buffer, sizeof buffer);
  close(file);
  if (got < 0) return 1;
  return write(STDOUT_FILENO, buffer, 1024) == 1024 ? 0 : 1;
}
