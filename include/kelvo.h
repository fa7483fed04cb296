/* kelvo: Windows metafiles to PDF.
 *
 * A host opens one document with BeginDoc, hands in the drawing of each page
 * as a metafile (PrintPageF for a file, PrintPageM for a memory block), may
 * size the current page with SetPage, starts further pages with NewPage and
 * finishes the file with EndDoc.
 *
 * Every function returns 0 when the call completed and a nonzero value when
 * it failed; kelvo_last_error() then gives the failure's message for the
 * calling thread (for example "Generation PDF file not activated").
 * One document is open at a time. The functions may be called from any
 * thread: each call runs to completion before another one starts. All
 * calls act on that one document, whichever thread makes them, so threads
 * that each want a document of their own must take turns for whole
 * documents (BeginDoc to EndDoc).
 */
#ifndef KELVO_H
#define KELVO_H

#include <stdint.h>

#if defined(__GNUC__)
#define KELVO_API __attribute__((visibility("default")))
#else
#define KELVO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Creates the document and starts writing FileName. A document still open
 * from an earlier BeginDoc is abandoned first: its file is deleted. */
KELVO_API int32_t BeginDoc(const char* FileName);

/* Writes the rest of the file, closes it and frees the document. */
KELVO_API int32_t EndDoc(void);

/* Finishes the current page and starts the next. */
KELVO_API int32_t NewPage(void);

/* Draws the enhanced or placeable Windows metafile named FileName onto the
 * current page. */
KELVO_API int32_t PrintPageF(const char* FileName);

/* Draws the metafile held in Data (Size bytes) onto the current page. The
 * block is only read during the call; no copy is kept. */
KELVO_API int32_t PrintPageM(const void* Data, int32_t Size);

/* Accepted and ignored. */
KELVO_API int32_t SetParameters(int32_t A, int32_t B, double C, double D);

/* Sets the size and orientation of the current page: Size is a paper-size
 * code (1 to 19), or 0 for a custom Width and Height in points; Orientation
 * is 0 for portrait, 1 for landscape. */
KELVO_API int32_t SetPage(uint8_t Size, uint8_t Orientation, int32_t Width, int32_t Height);

/* The message of the last failed call on this thread, or "" when the last
 * call succeeded. The text stays valid until the next call on this thread. */
KELVO_API const char* kelvo_last_error(void);

#ifdef __cplusplus
}
#endif

#endif
