/*
 * Runs a report's steps in order: frame, data, definition, then layout with the frame's font and
 * shading.
 */
#include "ValdronaReportUnit.h"

TReportDocument TValdronaReport::Run()
{
    m_frame = ReadReportFrame();
    ReadData();
    TReportDefinition definition = Define();
    definition.FontFamily = m_frame.FontFamily;
    definition.ShadingOn = m_frame.ShadingOn;
    return LayoutReport(definition);
}
