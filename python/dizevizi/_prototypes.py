"""The argument and result types of every exported function, so that ctypes
converts and checks each argument instead of guessing (a Python float passed
to an undeclared int parameter, or a 64-bit pointer cut to an int)."""
import ctypes
from ctypes import POINTER, c_bool, c_char_p, c_double, c_int, c_uint, c_uint64, c_void_p

_int_p = POINTER(c_int)
_double_p = POINTER(c_double)
_levels_p = POINTER(c_double * 4)  # double (*)[4]: one row of four port levels per step

# DIzevIzi.h
CORE = {
    "HXEXT_Init": (c_int, [c_void_p]),
    "HXEXT_Release": (c_int, [c_void_p]),
    "HXEXT_GetVersion": (c_int, [c_char_p, c_int]),
    "HXEXT_GetDUvedHndlLastErrMsg": (c_char_p, []),
    "HXEXT_DBG_EnableVsaSequenceInVsgSequence": (c_int, [c_int]),
    "HXEXT_DBG_EnableLoopbackTest": (c_int, []),
    "HXEXT_DBG_KeepVsaVsgInSequenceMode": (c_int, [c_int]),
    "HXEXT_StartDIzevIziTimer": (c_int, []),
    "HXEXT_StopDIzevIziTimer": (c_int, []),
    "HXEXT_ReportTimerDurations": (c_int, []),
    "HXEXT_MpsInitialize": (c_int, [_int_p, c_char_p, c_int]),
    "HXEXT_MpsRxPer": (c_int, [_int_p, _double_p, _double_p, _double_p, _int_p, _int_p, c_int]),
    "HXEXT_MpsGetRxPerResults": (c_int, [c_int, _levels_p, _int_p, _int_p, _double_p, _int_p]),
    "HXEXT_MpsGetRxPerResults_PB": (
        c_int, [c_int, _levels_p, _int_p, _int_p, _double_p, _double_p, _double_p, _int_p]),
    "HXEXT_MpsGetRxPerResults_ET": (
        c_int, [c_int, _levels_p, _int_p, _int_p, _double_p, _double_p, _double_p, _int_p]),
    "HXEXT_MpsResetRxPerResults": (c_int, []),
    "HXEXT_MpsSetDutPortPowerLevelOffset": (c_int, [c_double, c_double, c_double, c_double]),
    "HXEXT_MpsRxPer_PB": (
        c_int, [_int_p, _double_p, _double_p, _double_p, _int_p, _int_p, c_int, c_double, c_bool]),
    "HXEXT_MpsRxPer_ET": (
        c_int,
        [_int_p, _double_p, _double_p, _double_p, _int_p, _int_p, c_int, c_double, _double_p,
         c_bool]),
    "HXEXT_MpsRxPer_Stop_ET": (c_int, []),
    "HXEXT_MpsRxRoundsBegin": (c_int, [c_int]),
    "HXEXT_MpsRxRoundsEnd": (c_int, []),
    "HXEXT_MpsSetAttn": (c_int, [c_double, c_int, _double_p]),
    "HXEXT_MpsSetVsgCW": (c_int, [c_int, c_int, c_double]),
    "HXEXT_MpsTxSequenceBuild": (
        c_int, [_double_p, _int_p, _int_p, _int_p, _int_p, c_int, c_int, c_double]),
    "HXEXT_MpsInitiateCapture": (c_int, []),
    "HXEXT_MpsFinishCapture": (c_int, []),
    "HXEXT_DBG_GetVsaSequenceStepGainError": (c_int, [_double_p, c_int]),
    "HXEXT_VsaSingleCapture": (c_int, [c_double, c_double, c_int, c_double, c_int]),
    "HXEXT_LoadMultiSegmentWaveFile": (c_int, [c_char_p, c_char_p]),
    "HXEXT_VsgSingleSegmentPlay": (c_int, [c_uint, c_int]),
    "HXEXT_VsgSingleSegmentStop": (c_int, []),
    "HXEXT_ZelbSetupSwitchCapture": (c_int, [c_int, c_double, _int_p, c_int]),
    "HXEXT_ZelbGetSerialNumber": (c_int, [c_char_p, c_int]),
    "HXEXT_ZelbSetAtta": (c_int, [c_int, c_double, _double_p]),
    "HXEXT_ZelbPrintDebug": (c_int, [c_bool]),
    "HXEXT_ModelTypeCount": (c_int, []),
    "HXEXT_ModelName": (c_char_p, [c_int]),
    "HXEXT_ModelDescription": (c_char_p, [c_int]),
    "HXEXT_ModelPortCount": (c_int, [c_int]),
    "HXEXT_ModelPortId": (c_int, [c_int, c_int]),
    "HXEXT_ModelHasPortGains": (c_int, [c_int]),
    "HXEXT_ModelRxSweep": (c_int, [c_int]),
    "HXEXT_ModelMaxLevel": (c_double, [c_int]),
    "HXEXT_ModelLevelSpan": (c_double, [c_int]),
    "HXEXT_RxSweepFact": (c_int, [c_int, c_int]),
    "HXEXT_TxSequenceMaxSteps": (c_int, []),
    "HXEXT_CodeName": (c_char_p, [c_int]),
    "HXEXT_CodeMeaning": (c_char_p, [c_int]),
    "HXEXT_CodeList": (c_int, [_int_p, c_int]),
}

# DIzevIziSim.h
SIM = {
    "DZSIM_Create": (c_int, [c_char_p, POINTER(c_void_p)]),
    "DZSIM_Destroy": (c_int, [c_void_p]),
    "DZSIM_SetField": (c_int, [c_void_p, c_char_p, c_char_p]),
    "DZSIM_SetNumber": (c_int, [c_void_p, c_char_p, c_double]),
    "DZSIM_GetField": (c_int, [c_void_p, c_char_p, c_char_p, c_int]),
    "DZSIM_FieldName": (c_int, [c_int, c_char_p, c_int]),
    "DZSIM_ClearFaults": (c_int, [c_void_p]),
    "DZSIM_GetTester": (c_int, [c_void_p, POINTER(c_void_p)]),
    "DZSIM_GetSensitivity": (c_int, [c_void_p, c_int, c_int, _double_p]),
    "DZSIM_ClockNow": (c_int, [c_void_p, POINTER(c_uint64)]),
    "DZSIM_ClockAdvance": (c_int, [c_void_p, c_uint64]),
    "DZSIM_GetCapture": (c_int, [c_void_p, c_int, _double_p, _double_p, c_int, _int_p]),
    "DZSIM_RecordStart": (c_int, [c_void_p, c_char_p, POINTER(c_void_p)]),
    "DZSIM_ReplayStart": (c_int, [c_char_p, POINTER(c_void_p)]),
    "DZSIM_ConversationTester": (c_int, [c_void_p, POINTER(c_void_p)]),
    "DZSIM_ReplayDivergence": (c_int, [c_void_p, c_char_p, c_int, _int_p]),
    "DZSIM_ReplayPartial": (c_int, [c_void_p, c_int]),
    "DZSIM_ConversationEnd": (c_int, [c_void_p]),
    "DZSIM_LastError": (c_char_p, []),
}


def declare(library, table):
    for name, (restype, argtypes) in table.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes


def functions():
    """Names of every declared function of both libraries."""
    return sorted(list(CORE) + list(SIM))


assert ctypes.sizeof(c_bool) == 1, "bool parameters are one byte"
