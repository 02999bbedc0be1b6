<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE xsl:stylesheet [
  <!ENTITY xorgcss SYSTEM "xorg.css">
]>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">
  <xsl:import href="docbook.xsl"/>
  <xsl:param name="html.stylesheet" select="'xorg.css'"/>
  <xsl:template name="user.head.content">
    <style type="text/css">&xorgcss;</style>
  </xsl:template>
  &xorgcss;
</xsl:stylesheet>
