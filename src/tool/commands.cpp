/*
 * Holds the tool's one table of subcommands: for each, the name, the usage text, the options it
 * accepts, the least number of positional arguments and the function that runs it. Nothing here
 * parses or runs anything; a caller takes the table from commands(), finds the entry by name,
 * reads the arguments by its options and calls its run pointer with the resulting Args. Options
 * that several commands share are kept once, as two constants and a helper, and copied into the
 * entries when the table is built. The table is built on first use and is read-only afterwards.
 */
#include "tool/command.h"

namespace tool {

namespace {

// The options of the raw FILEs that put and new add, after the command's own.
std::vector<Option> withFileFields(std::vector<Option> options) {
  // The command's own options keep their places and these four follow them: put passes an empty
  // list and gets four options, new passes --label and gets five with --label first. All four take
  // a value and have no second spelling. The last member, repeats, is not given, so it keeps its
  // default of false and a repeated --name is not joined into a comma list as --index is. A field
  // added here reaches both put and new, so their synopses and help texts, which are written out
  // separately below, have to be changed along with it.
  options.insert(options.end(), {{"--name", nullptr, true},
                                 {"--type", nullptr, true},
                                 {"--start", nullptr, true},
                                 {"--autostart", nullptr, true}});
  // The parameter was taken by value, so the list grown here belongs to this call and the caller's
  // is not touched; returning it moves the vector out instead of copying it. The options' texts
  // are pointers to string literals, which outlive every copy of the list.
  return options;
}

// Records picked by their index, for commands that take NAMEs.
const Option indexOption = {"--index", nullptr, true, true};
// The collection's index the collection commands read and write.
const Option dbOption = {"--db", nullptr, true};

}  // namespace

// Gives every caller the same table, by const reference, so no vector is copied and no entry can
// be changed through it. A new subcommand needs its run function declared in command.h and an
// entry here, with a signature that takes const Args& and returns one of the exit codes. The two
// forms of identify share one entry: --dat is an option of it, and the table names runIdentify
// alone, so runIdentifyDat is not reached through a pointer of its own.
const std::vector<Command>& commands() {
  // Built once, on the first call; the language makes other threads wait for that. Entries are
  // filled by position: name, synopsis, help, options, minPositional, run. An option's first
  // spelling is the key its value has in Args, so get's handler asks for "-o", not "--output",
  // while thumbnail's asks for "--size", not "-s"; swapping a pair breaks the lookup. The number
  // before run is the least count of positionals: 2 for put (IMAGE and one FILE), 0 for identify,
  // whose --dat form may have no DIR. Limits between options, such as --name with one FILE, have
  // no field here. Exit numbers in the help repeat the constants in command.h.
  static const std::vector<Command> table = {
      {"ls", "IMAGE [NAME...] [-l] [-a] [--json] | --images IMAGE...",
       "Lists the files of a TRD, SCL, Hobeta, TAP, TZX, PZX, SCR, Z80, SNA or SZX file, or of an\n"
       "FDI, UDI, MGT or +3 DSK disk, one name.T (NAME.EXT on a +3 disk) a line.\n"
       "NAMEs are shell-style patterns, case ignored; a pattern without a dot matches the name alone.\n"
       "An argument after IMAGE is a further image (ls *.trd), listed under its path, when it has\n"
       "a slash, or has a container's extension (.trd, .scl, .tap...) or names a host file and\n"
       "matches no file of the first IMAGE; the others are NAMEs. A TR-DOS image is read no\n"
       "further than its catalogue.\n"
       "  -l        long form: index, name, type, start, length, sectors, track and sector\n"
       "  -a        deleted records too (marked with *)\n"
       "  --json    the schema in the README's velmora-tool section\n"
       "  --images  every argument is an image, none a NAME\n"
       "Exit codes: 0 listed; 1 a NAME matched nothing, or an image could not be read and others\n"
       "were listed; 3 no image could be read (unreadable, unknown or damaged).\n",
       {{"-l", "--long", false}, {"-a", "--all", false}, {"--json", nullptr, false}, {"--images", nullptr, false}},
       1, runLs},
      {"get", "IMAGE [NAME...] [--index N[,N...]] [-o DIR | -O] [--as hobeta|raw|tap|plus3] [-f]",
       "Copies files out of a container: all live files, or those matching the NAMEs and those\n"
       "picked by --index.\n"
       "  --index N  the file of index N, as ls -l and ls --json give it (a catalogue record,\n"
       "             or a tape block): one of two files of one name; a comma list, or again\n"
       "  -o DIR     into DIR (default: the current directory)\n"
       "  -O         to standard output, one after another\n"
       "  --as KIND  hobeta (the default: named as the panels name them), raw (the bare bytes,\n"
       "             named name.T) or tap (one tape of header and data per file, name.T.tap);\n"
       "             plus3, a +3 disk's file as the disk holds it, its PLUS3DOS header kept\n"
       "             (raw takes the header off, tap makes a tape header of its fields)\n"
       "  -f         replace files that exist (otherwise they are refused)\n"
       "Exit codes: 0 done; 1 some refused, or a NAME or index matched nothing; 3 input\n"
       "unreadable or damaged; 5 a write failed.\n",
       {{"-o", "--output", true}, {"-O", "--stdout", false}, {"--as", nullptr, true}, {"-f", "--force", false},
        indexOption},
       1, runGet},
      {"put", "IMAGE FILE... [--name N] [--type L] [--start A] [--autostart LINE]",
       "Adds files to a TRD image (or an SCL archive, worked on as a disk of its files): Hobeta\n"
       "files with their own header as the panels' copy does, any other file as raw bytes named\n"
       "after its host name's stem (a screen file, 6912 or 6144 bytes, at 16384). A stem longer\n"
       "than 8 characters is cut there, and two files of one run given one name are both added;\n"
       "standard error says so for each.\n"
       "  --name N          name.T or name for the file (one FILE only; needed for -)\n"
       "  --type L          type letter of raw files (default C)\n"
       "  --start A         start address of raw files (default 32768)\n"
       "  --autostart LINE  a BASIC file starts at LINE\n"
       "All files go in, or as many as fit, in one replacement of the image.\n"
       "Numbers are decimal, or hexadecimal after 0x.\n"
       "Exit codes: 0 done; 1 some refused; 2 usage; 3 a file unreadable or larger than a TR-DOS\n"
       "file can be, or the image damaged (its system sector keeps a file out); 4 no room; 5 a\n"
       "write failed; 6 the image locked by another program, or changed meanwhile.\n",
       withFileFields({}), 2, runPut},
      {"rm", "IMAGE [NAME...] [--index N[,N...]] [--pack]",
       "Marks the files of a TRD image that the NAMEs match or --index picks (one of the two at\n"
       "least) deleted, as the panel's delete does; in an SCL archive, which keeps no deleted\n"
       "files, they are taken out.\n"
       "  --index N  the file of index N too, as ls -l and ls --json give it: one of two files\n"
       "             of one name; a comma list, or again\n"
       "  --pack     then packs the image\n"
       "Exit codes: 0 done; 1 a NAME or index matched nothing; 3 image unreadable, or damaged\n"
       "for the pack (as pack refuses it); 5 a write failed; 6 the image locked or changed meanwhile.\n",
       {{"--pack", nullptr, false}, indexOption}, 1, runRm},
      {"pack", "IMAGE",
       "Rebuilds a TRD image with its live files only, as the panel's pack does. A cut image\n"
       "stays cut. An image with a live file past the end of the disk or of the cut image is\n"
       "refused as damaged and left as it is.\n"
       "Exit codes: 0 done; 3 image unreadable or damaged; 5 a write failed; 6 the image locked\n"
       "or changed meanwhile.\n",
       {}, 1, runPack},
      {"new", "IMAGE [--label L] [FILE...] [--name N] [--type L] [--start A] [--autostart LINE]",
       "Makes a new, empty 640 KiB TRD image, as the panel's new image does, and adds the FILEs\n"
       "as put does. The image is made with all its FILEs or not at all. An existing IMAGE is\n"
       "refused.\n"
       "  --label L  the disk label (8 characters at most; default that of the panel's new image)\n"
       "  --name N, --type L, --start A, --autostart LINE\n"
       "             the raw FILEs' fields, as put takes them (--name names one FILE only,\n"
       "             and a FILE from standard input, -, needs it)\n"
       "Exit codes: 0 done; 2 usage, or the image exists; 3 a FILE unreadable or larger than a\n"
       "TR-DOS file can be; 4 no room; 5 a write failed.\n",
       withFileFields({{"--label", nullptr, true}}), 1, runNew},
      {"convert", "IN OUT [--to trd|scl|tap|hobeta|raw|fdi|udi]",
       "Converts by OUT's extension: SCL->TRD, TRD->SCL, TAP, TZX or PZX->TRD or SCL, any->TAP (a\n"
       "tape's header and data blocks as they are, headerless ones too),\n"
       "Hobeta<->raw (.$X or .hob against any other extension), cut<->full TRD (.trd to .trd: a\n"
       "cut image made whole, a whole one cut after its last used sector), TRD<->FDI and\n"
       "TRD<->UDI (a TRD's tracks as they are, back byte for byte). Images are made as\n"
       "the panels' new image and filled as the panels add files; every file goes in or no OUT\n"
       "is written. OUT may be - for standard output (a TRD from an SCL or tape, an SCL from a\n"
       "TRD, raw bytes from Hobeta, a TRD from FDI or UDI, else Hobeta).\n"
       "  --to KIND  the output's kind whatever its name\n"
       "Exit codes: 0 done; 2 a pair it does not convert; 3 IN unreadable or damaged; 4 no room;\n"
       "5 a write failed.\n",
       {{"--to", nullptr, true}}, 2, runConvert},
      {"basic", "SRC [NAME | --index N] [-o FILE] [--encoding utf8|cp437] [--plain]",
       "Lists a BASIC program as the BASIC viewer's export does: cp437 lines ended by CR LF, or\n"
       "UTF-8 ended by LF, with the Spectrum's own pound, copyright and up-arrow signs. SRC is a\n"
       "file, or an IMAGE and the NAME in it; without NAME, a container's only file or its only\n"
       "program.\n"
       "  --index N     the file of index N, as ls -l gives it (one of two files of one name)\n"
       "  -o FILE       write to FILE (default: standard output)\n"
       "  --encoding E  utf8 or cp437; by default utf8 on a terminal whose locale is UTF-8,\n"
       "                else cp437, byte for byte the viewer's F2 file\n"
       "  --plain       the program's lines alone, without the first and last line\n"
       "Exit codes: 0 done; 1 NAME or index matched nothing, or SRC holds no file; 2 several\n"
       "files and no NAME to choose one; 3 SRC unreadable or damaged; 5 a write failed.\n",
       {{"-o", "--output", true}, {"--encoding", nullptr, true}, {"--plain", nullptr, false}, indexOption}, 1,
       runBasic},
      {"hex", "SRC [NAME | --index N] [-o FILE] [--plain]",
       "Writes the framed 80-column dump the hex viewer writes, in cp437 with CR LF, to FILE or\n"
       "standard output. SRC is a file, or an IMAGE and the NAME in it (without NAME, its only file);\n"
       "--index N picks a file by its index as basic does.\n"
       "  --plain  the rows alone, in ASCII ended by LF: address, 16 bytes, the bytes as text\n"
       "Exit codes as basic.\n",
       {{"-o", "--output", true}, {"--plain", nullptr, false}, indexOption}, 1, runHex},
      {"scr", "SRC [NAME | --index N] -o OUT.png [--scale N] [--flash 0|1]",
       "Draws a Spectrum screen as the screen viewer does, 256x192 pixels times N, as a PNG.\n"
       "  --index N   the file of index N, as basic takes it\n"
       "  --scale N   1 to 8 (default 1)\n"
       "  --flash 1   the flashing cells in their second phase (ink and paper swapped)\n"
       "Exit codes as basic.\n",
       {{"-o", "--output", true}, {"--scale", nullptr, true}, {"--flash", nullptr, true}, indexOption}, 1, runScr},
      {"check", "IMAGE... [--fix] [--json]",
       "Reports what the panels would trip over: the system sector against the catalogue (first\n"
       "free sector, free count, file count, deleted count), records past the end or overlapping,\n"
       "live records past the end of a cut image (read as zeros), length against sectors, Hobeta\n"
       "and SCL check values.\n"
       "  --fix   repairs a TRD image's system sector from its catalogue (a file, not -)\n"
       "Exit codes: 0 sound (or all repaired); 1 problems found; 3 unreadable; 5 a write failed;\n"
       "6 the image locked or changed meanwhile.\n",
       {{"--fix", nullptr, false}, {"--json", nullptr, false}}, 1, runCheck},
      {"preview", "FILE [--width COLS] [--height ROWS] [--format text|ansi|sixel|kitty]",
       "Shows a file in a file manager's preview pane, on standard output: a disk, archive or\n"
       "tape's catalogue (beside or above its loading screen, or else its first screen, in any\n"
       "format but text), a Hobeta BASIC program's listing in UTF-8, a screen file's,\n"
       "snapshot's (Z80, SNA, SZX) or Hobeta screen's picture. Reads regular files only and\n"
       "writes no file.\n"
       "  --width COLS   columns of the pane (default: the terminal's, else 80)\n"
       "  --height ROWS  lines of the pane, never more are printed (default: the terminal's, else 24)\n"
       "  --format F     text (no colours), ansi (pictures as coloured half blocks; the default),\n"
       "                 sixel or kitty (pictures as terminal graphics)\n"
       "Exit codes: 0 shown; 2 usage; 3 the file is no regular file, or unreadable, unknown or\n"
       "damaged (the reason on standard error).\n",
       {{"--width", nullptr, true}, {"--height", nullptr, true}, {"--format", nullptr, true}}, 1, runPreview},
      {"thumbnail", "FILE OUT.png [--size N]",
       "Draws a file's screen as a PNG N pixels wide (and 3/4 of that high), for a desktop's\n"
       "thumbnails: a screen file's or snapshot's own, or a disk, archive or tape's loading\n"
       "screen (its first file of screen size loaded at 16384), else its first screen; a file\n"
       "that holds none gets a fixed placeholder picture. Reads regular files only.\n"
       "  --size N  8 to 1024 (default 128)\n"
       "Exit codes: 0 the file's own screen; 1 the placeholder; 2 usage; 3 the file is no\n"
       "regular file, or unreadable, unknown or damaged (no PNG); 5 a write failed.\n",
       {{"--size", "-s", true}}, 2, runThumbnail},
      {"identify", "FILE... [--json] | --dat CATALOGUE [DIR...] [--json] [--db FILE]",
       "Tells the format of each file and whether it can be read: one line a file.\n"
       "With --dat, names the files of the collection's index (see index; under the DIRs\n"
       "only, when given) from a catalogue in the ClrMamePro text or Logiqx XML form, by the\n"
       "SHA-1, MD5 or CRC32 of the whole file (every size and hash it gives agreeing): the\n"
       "files inside archives, not the archives. Unknown ones are listed as unknown.\n"
       "  --json  an array of objects: container, status (known or unknown), game, name, by\n"
       "Exit codes: 0 all readable (with --dat: all known); 1 with --dat, some unknown; 3 one\n"
       "or more unreadable, unknown or damaged (with --dat: the catalogue or the index\n"
       "unreadable).\n",
       {{"--json", nullptr, false}, {"--dat", nullptr, true}, dbOption}, 0, runIdentify},
      {"index", "DIR... [--db FILE]",
       "Brings the collection's index up to date with the folders (or files) named: every\n"
       "container under them, zip members too, every file in each with the hash of its bytes,\n"
       "tape names, BASIC text and loading screens; damaged files with their reason. A file\n"
       "whose path, size, time and inode are unchanged is not read again; files gone from a\n"
       "folder leave the index. One index serves every folder, keyed by absolute paths.\n"
       "  --db FILE  the index (default $XDG_CACHE_HOME/velmora/collection.sqlite, else\n"
       "             ~/.cache/velmora/collection.sqlite)\n"
       "A progress line goes to standard error when it is a terminal.\n"
       "Exit codes: 0 done; 1 some files could not be read (named on standard error); 5 the\n"
       "index could not be written.\n",
       {dbOption}, 1, runIndex},
      {"find", "[NAME] [--tape NAME] [--basic TEXT] [--bytes HEX] [--dir DIR] [--json] [--db FILE]",
       "Finds files in the collection's index (see index): those whose name NAME matches, as ls\n"
       "matches, and that every option given also picks. Each is told with its container's path\n"
       "and its index there, as ls -l gives it (ARCHIVE//MEMBER for a file inside a zip).\n"
       "  --tape NAME   a tape file whose header's name the pattern NAME matches\n"
       "  --basic TEXT  a program whose listing holds TEXT (case and runs of blanks ignored)\n"
       "  --bytes HEX   a file holding the bytes (3e01 or \"3e 01\"); the files are read for\n"
       "                it, each distinct file once\n"
       "  --dir DIR     only containers under DIR\n"
       "  --json        an array of objects: container, index, name, type, start, length,\n"
       "                tape, hash\n"
       "Exit codes: 0 found; 1 nothing found; 2 usage; 3 no index, or it could not be read.\n",
       {{"--tape", nullptr, true}, {"--basic", nullptr, true}, {"--bytes", nullptr, true}, {"--dir", nullptr, true},
        {"--json", nullptr, false}, dbOption},
       0, runFind},
      {"dupes", "[--dir DIR] [--json] [--db FILE]",
       "Groups of files of the same bytes in the collection's index, across containers (the\n"
       "same program as a tape, in a disk image and inside a zip), then groups of identical\n"
       "containers. A file's copies in identical containers are told once, with their\n"
       "number; empty files are left out.\n"
       "  --dir DIR  only containers under DIR\n"
       "  --json     {\"files\":[{hash, length, files, members:[{container, index, name,\n"
       "             containers}]}],\n"
       "             \"containers\":[{hash, size, members:[path]}]}\n"
       "Exit codes: 0 done; 3 no index, or it could not be read.\n",
       {{"--dir", nullptr, true}, {"--json", nullptr, false}, dbOption}, 0, runDupes},
  };
  // The table is a function-local static that nothing here resizes or changes after it is built,
  // so the reference, and pointers a caller takes to single entries, stay valid until the
  // program's static objects are destroyed at exit. indexOption and dbOption were copied into it
  // from constants made of literals alone, which are set before any code runs, so even a call made
  // while another file's globals are being set up gets complete entries.
  return table;
}

}  // namespace tool
