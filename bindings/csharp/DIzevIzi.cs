// C# declarations of every function of include/DIzevIzi.h and
// include/DIzevIziSim.h, with the marshalling each C type needs. A test
// (check_bindings.py) holds them against the headers, so a function added,
// removed or changed there fails it until this file follows.
//
// Both libraries use the C calling convention. On Windows they are 32-bit
// DLLs: build the caller for x86 (mcs -platform:x86, or
// <PlatformTarget>x86</PlatformTarget>). "DIzevIzi" and "dizevizi_sim" name
// DIzevIzi.dll and dizevizi_sim.dll there, libDIzevIzi.so and
// libdizevizi_sim.so under Mono on Linux.
using System;
using System.Runtime.InteropServices;
using System.Text;
using Microsoft.Win32.SafeHandles;

namespace DIzevIzi
{
    // Return codes of the HXEXT_* functions and the switch-layer codes they
    // pass through (DIzevIzi.h).
    public enum Code
    {
        Success = 0,
        NoBuffer = 1,
        NoTester = 2,
        HwNotIdentified = 3,
        NotInitialised = 4,
        TesterSettings = 5,
        Capture = 6,
        ZelbEnable = 8,
        ZelbSetup = 9,
        NotZelb = 10,
        Connect = 11,
        VsgPortOff = 12,
        VsgWave = 13,
        StepAdd = 14,
        TestIndex = 15,
        TestCount = 16,
        StepsPerTest = 17,
        StepsTotal = 18,
        LevelTooHigh = 19,
        RangeTooWide = 20,
        PortAttenuation = 21,
        PortOffset = 22,
        CaptureActive = 23,
        NoCapture = 24,
        Unplayable = 25,
        NotBuilt = 26,
        RoundsOpen = 27,
        RxSeqTimeout = 1115,
        StepsUnregulated = 1116,
        Internal = -200,
        RuvorNotSupported = 100,
        RuvorStepTableFull = -1,
        RuvorInvalidArgument = -100,
        RuvorNullPointer = -101,
        RuvorNotConnected = -102,
        RuvorNoDriver = -103,
        RuvorCreateFailed = -104,
        RuvorDownloadRejected = -104,
        RuvorBufferTooSmall = -105,
        RuvorVsgPort = -106,
        RuvorTimeout = -107,
        RuvorStepType = -109,
        RuvorSeqFrequency = -110,
        RuvorStepLevel = -111,
        RuvorStepTrigger = -112,
        RuvorMwTable = -113,
        RuvorWaveLoad = -114,
        RuvorInstrument = -115,
    }

    // Return codes of the DZSIM_* functions (DIzevIziSim.h).
    public enum SimCode
    {
        Ok = 0,
        Null = 301,
        Preset = 302,
        Field = 303,
        Value = 304,
        Started = 305,
        RealTime = 306,
        Buffer = 307,
        File = 308,
        Recording = 309,
        ReplayShort = 310,
        Internal = 399,
        ReplayDiverged = -9100,
    }

    // Receiver sweeps of HXEXT_ModelRxSweep (HXEXT_RX_SWEEP_*).
    public enum RxSweep
    {
        Generic = 0,
        PB = 1,
        ET = 2,
    }

    // Facts of HXEXT_RxSweepFact (HXEXT_RX_FACT_*).
    public enum RxFact
    {
        MaxEntries = 0,
        MaxEntrySteps = 1,
        MaxSteps = 2,
        SequenceSteps = 3,
        LeadPackets = 4,
        OnePort = 5,
        KeepsSequenceMode = 6,
        WaitPolls = 7,
        PollSleepMs = 8,
        BudgetMsPerPacket = 9,
        BudgetMsPerPoll = 10,
        RoundPollMsMin = 11,
        RoundPollMsMax = 12,
        RoundWaitMs = 13,
    }

    // A simulated station (DZSIM_Create); disposing it destroys the station
    // and its tester handle. Hand DIzevIzi another handle before that.
    public sealed class SimStation : SafeHandleZeroOrMinusOneIsInvalid
    {
        private SimStation() : base(true) { }

        protected override bool ReleaseHandle()
        {
            return Native.DZSIM_Destroy(handle) == 0;
        }
    }

    public static class Native
    {
        private const string Core = "DIzevIzi";
        private const string Sim = "dizevizi_sim";
        private const CallingConvention Cdecl = CallingConvention.Cdecl;

        // A text the library owns (a returned char*): never declared string,
        // or the marshaller would free the library's memory.
        public static string Text(IntPtr text)
        {
            return text == IntPtr.Zero ? "" : Marshal.PtrToStringAnsi(text);
        }

        // The text a call wrote into a byte buffer, up to its terminator.
        public static string Text(byte[] buffer)
        {
            int length = Array.IndexOf(buffer, (byte)0);
            return Encoding.UTF8.GetString(buffer, 0, length < 0 ? buffer.Length : length);
        }

        // ---- DIzevIzi.h: library frame ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_Init(IntPtr tester);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_Release(IntPtr tester);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_GetVersion(byte[] buffer, int bufferSize);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern IntPtr HXEXT_GetDUvedHndlLastErrMsg();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_DBG_EnableVsaSequenceInVsgSequence(int enable);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_DBG_EnableLoopbackTest();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_DBG_KeepVsaVsgInSequenceMode(int keep);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_StartDIzevIziTimer();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_StopDIzevIziTimer();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ReportTimerDurations();

        // ---- hardware detection ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsInitialize(out int modelTypeOut, byte[] serialBuffer,
                                                     int serialBufferSize);

        // ---- receiver PER sweeps: one array element per entry; the read-back
        // arrays hold up to 200 steps (portPowerLevel: new double[200, 4]) ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxPer(int[] segmentNumber, double[] startPowerLevel,
                                                double[] stopPowerLevel,
                                                [In, Out] double[] powerLevelStep,
                                                int[] packetCount, int[] dutPortMask,
                                                int testCount);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsGetRxPerResults(int testIndex,
                                                          [Out] double[,] portPowerLevel,
                                                          [Out] int[] packetsSent,
                                                          [Out] int[] packetsReceived,
                                                          [Out] double[] perPercent,
                                                          out int stepCount);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsGetRxPerResults_PB(
            int testIndex, [Out] double[,] portPowerLevel, [Out] int[] packetsSent,
            [Out] int[] packetsReceived, [Out] double[] resultPower1, [Out] double[] resultPower2,
            [Out] double[] perPercent, out int stepCount);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsGetRxPerResults_ET(
            int testIndex, [Out] double[,] portPowerLevel, [Out] int[] packetsSent,
            [Out] int[] packetsReceived, [Out] double[] resultPower1, [Out] double[] resultPower2,
            [Out] double[] perPercent, out int stepCount);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsResetRxPerResults();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsSetDutPortPowerLevelOffset(double offset1,
                                                                     double offset2,
                                                                     double offset3,
                                                                     double offset4);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxPer_PB(int[] segmentNumber, double[] startPowerLevel,
                                                   double[] stopPowerLevel,
                                                   [In, Out] double[] powerLevelStep,
                                                   int[] packetCount, int[] dutPort,
                                                   int testCount, double triggerLevelDbm,
                                                   [MarshalAs(UnmanagedType.I1)] bool freeRunning);
        // triggerLevelMin may be null in C: pass IntPtr.Zero to leave it out.
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxPer_ET(int[] segmentNumber, double[] startPowerLevel,
                                                   double[] stopPowerLevel,
                                                   [In, Out] double[] powerLevelStep,
                                                   int[] packetCount, int[] dutPort,
                                                   int testCount, double triggerLevelDbm,
                                                   out double triggerLevelMin,
                                                   [MarshalAs(UnmanagedType.I1)] bool freeRunning);
        [DllImport(Core, CallingConvention = Cdecl, EntryPoint = "HXEXT_MpsRxPer_ET")]
        public static extern int HXEXT_MpsRxPer_ET(int[] segmentNumber, double[] startPowerLevel,
                                                   double[] stopPowerLevel,
                                                   [In, Out] double[] powerLevelStep,
                                                   int[] packetCount, int[] dutPort,
                                                   int testCount, double triggerLevelDbm,
                                                   IntPtr triggerLevelMin,
                                                   [MarshalAs(UnmanagedType.I1)] bool freeRunning);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxPer_Stop_ET();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxRoundsBegin(int pollMs);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsRxRoundsEnd();

        // ---- attenuation and CW output ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsSetAttn(double freqMHz, int port, ref double gain);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsSetVsgCW(int reserved1, int reserved2, double powerLevel);

        // ---- transmitter capture sequence ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsTxSequenceBuild(double[] powerLevelDbm,
                                                          int[] captureTimeUs, int[] gainCode,
                                                          int[] stepControl, int[] captureCount,
                                                          int stepCount, int port,
                                                          double triggerLevelDbm);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsInitiateCapture();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_MpsFinishCapture();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_DBG_GetVsaSequenceStepGainError([Out] double[] gainError,
                                                                       int maxCount);

        // ---- single capture and VSG playback ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_VsaSingleCapture(double rfAmplDbm, double samplingTimeSec,
                                                        int triggerType, double captureParam,
                                                        int captureType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_LoadMultiSegmentWaveFile(string waveFileName,
                                                                string commandFileName);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_VsgSingleSegmentPlay(uint segment, int count);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_VsgSingleSegmentStop();

        // ---- Zelb multi-port test adapter ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ZelbSetupSwitchCapture(int testParam,
                                                              double captureTimeSec,
                                                              int[] portList, int portCount);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ZelbGetSerialNumber(byte[] buffer, int bufferSize);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ZelbSetAtta(int port, double attenuationDb,
                                                   out double gainErrorDb);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ZelbPrintDebug([MarshalAs(UnmanagedType.I1)] bool enable);

        // ---- model facts and codes (texts: read with Text(IntPtr)) ----
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ModelTypeCount();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern IntPtr HXEXT_ModelName(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern IntPtr HXEXT_ModelDescription(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ModelPortCount(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ModelPortId(int modelType, int dutPort);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ModelHasPortGains(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_ModelRxSweep(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern double HXEXT_ModelMaxLevel(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern double HXEXT_ModelLevelSpan(int modelType);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_RxSweepFact(int sweep, int fact);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_TxSequenceMaxSteps();
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern IntPtr HXEXT_CodeName(int code);
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern IntPtr HXEXT_CodeMeaning(int code);
        // codes may be null with maxCount 0: the count alone.
        [DllImport(Core, CallingConvention = Cdecl)]
        public static extern int HXEXT_CodeList([Out] int[] codes, int maxCount);

        // ---- DIzevIziSim.h ----
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_Create(string preset, out SimStation station);
        // Called by SimStation when it is disposed.
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_Destroy(IntPtr station);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_SetField(SimStation station, string name, string value);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_SetNumber(SimStation station, string name, double value);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_GetField(SimStation station, string name, byte[] buffer,
                                                int bufferSize);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_FieldName(int index, byte[] buffer, int bufferSize);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ClearFaults(SimStation station);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_GetTester(SimStation station, out IntPtr tester);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_GetSensitivity(SimStation station, int port, int segment,
                                                      out double dbm);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ClockNow(SimStation station, out ulong ms);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ClockAdvance(SimStation station, ulong ms);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_GetCapture(SimStation station, int vsa,
                                                  [Out] double[] real, [Out] double[] imag,
                                                  int maxCount, out int length);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_RecordStart(IntPtr tester, string path,
                                                   out IntPtr recording);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ReplayStart(string path, out IntPtr replay);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ConversationTester(IntPtr conversation, out IntPtr tester);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ReplayDivergence(IntPtr conversation, byte[] buffer,
                                                        int bufferSize, out int diverged);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ReplayPartial(IntPtr conversation, int partial);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern int DZSIM_ConversationEnd(IntPtr conversation);
        [DllImport(Sim, CallingConvention = Cdecl)]
        public static extern IntPtr DZSIM_LastError();
    }
}
