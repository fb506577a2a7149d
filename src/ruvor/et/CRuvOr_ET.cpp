#include "ruvor/et/CRuvOr_ET.h"

#include "models/model_table.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

CRuvOr_ET::CRuvOr_ET() : CRuvOr_EtCommon(msg::kInvalidPortTwo, msg::kVsgPort) {}

int CRuvOr_ET::Connect(const char* serialNumber, duvedHndl* tester) {
    return EtConnect(*this, hw, serialNumber, tester, 2, "ET", msg::kNoEtModel);
}

int CRuvOr_ET::SeqStepAddTx(unsigned, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                            unsigned d, int freqMHz, unsigned gapUs, double, double levelDbm) {
    return EtSeqStepAddTx(*this, hw, step, port, a, b, c, d, freqMHz, gapUs, levelDbm);
}

int CRuvOr_ET::SeqStepAddTxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                     unsigned gapUs, const double*, const double levelDbm[4]) {
    return EtSeqStepAddTxMultiPort(*this, hw, step, portEnable, a, b, c, d, freqMHz, gapUs,
                                   levelDbm);
}

int CRuvOr_ET::SeqStepAddRx(unsigned, unsigned* step, int port, unsigned enable,
                            unsigned packetCount, unsigned paramA, unsigned paramB,
                            unsigned segment, int freqMHz, unsigned gapUs, double,
                            double levelDbm) {
    return EtSeqStepAddRx(*this, hw, step, port, enable, packetCount, paramA, paramB, segment,
                          freqMHz, gapUs, levelDbm);
}

int CRuvOr_ET::SeqStepAddRxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned enable, unsigned packetCount, unsigned paramA,
                                     unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                                     const double*, const double levelDbm[4]) {
    return EtSeqStepAddRxMultiPort(*this, hw, step, portEnable, enable, packetCount, paramA, paramB,
                                   segment, freqMHz, gapUs, levelDbm);
}

int CRuvOr_ET::SeqLoad(unsigned) {
    return EtSeqLoad(*this, hw);
}

int CRuvOr_ET::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    return EtSeqStepGainOffsetGet(*this, hw, step, port, gainOffsetDb);
}

int CRuvOr_ET::PortIndexGet(int port) {
    return dizevizi::ChannelOf(dizevizi::PortMapOfDriver(dizevizi::DRIVER_MODEL_ET), port);
}

}  // namespace RuvOr
