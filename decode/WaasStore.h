#pragma once
// The slow-changing part of the SBAS state (GEO PRNs, band flags, PRN mask, IGP masks), kept in the
// profile section "WAASNonVolatile" so that the ionosphere map fills soon after a new start.
#include "platform/Types.h"

struct SWaasNonVolatile;

// TRUE when a complete image with a matching checksum was read into `image`.
BOOL WaasLoadNonVolatile(SWaasNonVolatile& image);
// Writes the words changed since the last read or write, then the checksum, in one rewrite.
void WaasSaveNonVolatile(SWaasNonVolatile& image);
void WaasStoreGeoSlots();

void WaasRestoreNonVolatile(const SWaasNonVolatile& image);
void WaasRestoreGeoSlots(const SWaasNonVolatile& image);
void WaasRestorePrnMask(const SWaasNonVolatile& image);
void WaasRestoreIgpMask(const SWaasNonVolatile& image);

// Resets the decoder's tables, then restores the stored image when one loads.
void WaasResetState();

// The IGP mask record (0 .. 5) within a GEO slot's six that keeps the mask of `band`.
int WaasImageRecordOfBand(int band);
