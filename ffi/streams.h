// The stream built-ins: the programs' C library's buffered streams, one row
// each over the host's FILE records (platform/streams.h for the calls
// whose meaning differs). A stream is an address; 0 is no stream.
//
// Only live streams reach the host (plat::streamlive): a row given 0 for
// one answers its failure value with errno EINVAL, as that library checked
// for it, and given any other integer that is no open stream (a closed one,
// a made-up number) the same value with EBADF (0 for an address or a
// count, -1 for a number, "I" for the rows without a result). A null string
// is refused like no stream. fflush keeps 0 as every output stream, setbuf
// as no buffer, perror as no message. The buffers a call fills and the
// position records are the program's, but for the null pointer, refused
// the same way.
#pragma once

#include "values/node.h"

Node& crtclearerr(Node& out, Node& app);
Node& crtfclose(Node& out, Node& app);
Node& crtfdopen(Node& out, Node& app);  // refuses the editor's own descriptors: 0, EBADF
Node& crtfeof(Node& out, Node& app);
Node& crtferror(Node& out, Node& app);
Node& crtfflush(Node& out, Node& app);
Node& crtfgetc(Node& out, Node& app);
Node& crtfgetpos(Node& out, Node& app);
Node& crtfgets(Node& out, Node& app);
Node& crtfileno(Node& out, Node& app);
Node& crtfopen(Node& out, Node& app);
Node& crtfputc(Node& out, Node& app);
Node& crtfputs(Node& out, Node& app);  // the string an address only
Node& crtfread(Node& out, Node& app);
Node& crtfseek(Node& out, Node& app);
Node& crtfsetpos(Node& out, Node& app);
Node& crtftell(Node& out, Node& app);
Node& crtfwrite(Node& out, Node& app);  // "Z" for more bytes than a byte string or text holds
Node& crtgetc(Node& out, Node& app);
Node& crtgetchar(Node& out, Node& app);
Node& crtperror(Node& out, Node& app);
Node& crtputc(Node& out, Node& app);
Node& crtputchar(Node& out, Node& app);
Node& crtputs(Node& out, Node& app);
Node& crtrewind(Node& out, Node& app);
Node& crtsetbuf(Node& out, Node& app);
Node& crtstderr(Node& out, Node& app);
Node& crtstdout(Node& out, Node& app);
Node& crttmpfile(Node& out, Node& app);
Node& crtungetc(Node& out, Node& app);
