// On Windows the C runtime calls WinMain, which lives in the program's
// library; the executable needs no code of its own.
