#include "platform/JpegScanCheck.h"

// clang-format off: jpeglib.h needs <cstdio> first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
// clang-format on

namespace platform {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return; it jumps back into checkJpegScans, past nothing but C frames.
struct ScanErrors {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool endedEarly;
};

ScanErrors* scanErrors(j_common_ptr info) {
    return reinterpret_cast<ScanErrors*>(info->err);  // `base` is ScanErrors' first member
}

extern "C" void leaveOnError(j_common_ptr info) {
    std::longjmp(scanErrors(info)->escape, 1);
}

extern "C" void noteWarning(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    const int code = info->err->msg_code;
    if (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF) scanErrors(info)->endedEarly = true;
}

extern "C" void printNothing(j_common_ptr) {}

}  // namespace

JpegScanResult checkJpegScans(const QByteArray& jpeg, int64_t maxMemoryBytes) {
    jpeg_decompress_struct info{};  // zeroed: destroying it before its creation is then safe
    ScanErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    errors.base.emit_message = noteWarning;
    errors.base.output_message = printNothing;
    errors.endedEarly = false;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return JpegScanResult::Undecodable;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = long(maxMemoryBytes);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                  info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.endedEarly ? JpegScanResult::EndsEarly : JpegScanResult::Whole;
}

}  // namespace platform
