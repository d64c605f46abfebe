// Built as a file of credits/: the root's own header is above it, so this must not compile.
#include "shell/zelvaro.h"
