<?php
// Sidebar: "?>" in this comment ends PHP here ?>
<ul CLASS=menu>
<?php foreach ($items as $i => $item) { /* ?> is no end in here */ ?>
  <LI><A HREF="<?= htmlspecialchars($item['url']) ?>" TITLE='<?php echo "Eintrag ?> $i"; ?>'><?= $item['name'] ?></A></LI>
<?php } ?>
</ul>
<!-- footer -->
<SCRIPT>
var base = '<?= $base ?>'; // from PHP
/* <?php echo "comment with PHP"; ?> */
if (a < b && c > d) { go(base + "//x"); } // done
</SCRIPT>
<?php
$html = <<<HTML
  <p>Heredoc with ?> and <!-- a comment --></p>
  HTML;
echo $html;
# a hash comment
#[Attribute]
$x = `ls ?>`;
?>
<TABLE><TR><TD><FONT SIZE=2 COLOR=red><?= $cell ?></FONT></TD></TR></TABLE>
<IMG SRC="<?= $src ?>" ALT="<?php echo 'Grüße &eacute; ©'; ?> é"><BR>
<?php echo "<BR><META NAME=generator CONTENT=x><a href=x><!-- c --><td><font size=2>x</font></td>"; ?>
<DIV<?= $ID ?> CLASS=<?= $Klasse ?>>Täglich &ndash; <?php echo "Straße &auml; über   viele   Wörter   hinweg   bis   die   Zeile   zu   lang   ist"; ?></DIV>
<P>Wrapping a long line of text that goes on and on beyond eighty characters, with <?php echo 'PHP  in  between'; ?> and more words after it.</P>
